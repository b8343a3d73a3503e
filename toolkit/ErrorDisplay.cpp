// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/ErrorDisplay.h"

#include "toolkit/ModalBox.h"

#include <QMessageBox>

// A message gets its closing full stop where needed, then runs as a critical box through ModalBox.
QString errorDisplayText(const QString& message) {
    // The empty test comes first because back() needs a character. "Failed!" stays as it is (33),
    // "Why?" (63) gains a stop.
    if (message.isEmpty() || message.back().unicode() <= u'.') {
        return message;
    }
    return message + u'.';
}

void showErrorBox(const QString& caption, const QString& message) {
    QMessageBox box(QMessageBox::Critical, caption, errorDisplayText(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    ModalBox::exec(box);
}
