// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/TCustomGroupBox.h"

#include <algorithm>

// A captioned frame. Disabling it blocks mouse and keyboard input to everything inside without
// changing the children's own enabled state or their look; the frame and caption look the same
// either way. Mouse moves over a blocked box reach the form's OnMouseMove.
class TGroupBox : public TCustomGroupBox {
    Q_OBJECT
    // Stored properties by the names that the settings file uses.
    Q_PROPERTY(int Width READ width WRITE setWidth)

public:
    explicit TGroupBox(QWidget* parent = nullptr);

    // Between none and the widest a widget can be: Qt bounds a resize only before the widget is
    // first shown, and its geometry arithmetic overflows beyond that width.
    void setWidth(int width) { resize(std::clamp(width, 0, QWIDGETSIZE_MAX), height()); }

    // Enabled blocks or lets through input to the box and its contents. It deliberately hides
    // QWidget::setEnabled, which would grey every child.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Whether input to `widget` is blocked by a disabled group box around it (or by itself).
    static bool blocksInput(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    bool m_enabled = true;
};
