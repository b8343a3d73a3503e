// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/Events.h"

#include <QString>
#include <QToolButton>

// A button that takes no focus. With GroupIndex 0 it is a plain push button; buttons with the same
// non-zero GroupIndex and the same parent form a group in which exactly the last clicked one stays
// down, and clicking the down one leaves it down. OnClick fires on every release of the left
// button inside, whether Down changed or not.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    int GroupIndex() const { return m_groupIndex; }
    void setGroupIndex(int groupIndex);

    // Down is the stays-down state of a grouped button, not the pressed look while the mouse button
    // is held; it deliberately hides QAbstractButton::setDown. Putting a button down puts the
    // other buttons of its group up; a group keeps one button down, so setDown(false) does
    // nothing, and a button with GroupIndex 0 never stays down.
    bool Down() const { return isChecked(); }
    void setDown(bool down);

    // A flat button draws no frame unless the pointer is over it or it is down.
    void setFlat(bool flat) { setAutoRaise(flat); }

    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

protected:
    void nextCheckState() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_groupIndex = 0;
};
