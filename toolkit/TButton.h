// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/Events.h"

#include <QPushButton>
#include <QString>

// A push button; OnClick fires when it is clicked with the left button or pressed from the
// keyboard.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    TNotifyEvent OnClick;
};
