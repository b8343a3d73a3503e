// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The text of the default error display: the message with a full stop appended, unless the message
// is empty or its last character's code is at most that of the full stop (46).
QString errorDisplayText(const QString& message);

// The default error display: modal, the stop icon, one OK button.
void showErrorBox(const QString& caption, const QString& message);
