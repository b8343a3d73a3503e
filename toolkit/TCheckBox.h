// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/Events.h"

#include <QCheckBox>
#include <QString>

// OnClick fires on every change of Checked, by the user or the program, and not when Checked is
// set to the value it already has.
class TCheckBox : public QCheckBox {
    Q_OBJECT
    // Stored properties by the names that the settings file uses.
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    explicit TCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }

    TNotifyEvent OnClick;
};
