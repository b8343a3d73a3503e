// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>
#include <QString>

// A one-line text box.
class TEdit : public QLineEdit {
    Q_OBJECT
    // Stored properties by the names that the settings file uses.
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
};
