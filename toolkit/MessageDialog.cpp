// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/MessageDialog.h"

#include "toolkit/ModalBox.h"

#include <QMessageBox>

void ShowMessageDialog(const QString& text) {
    // Without a parent the box is application-modal and centred on the screen.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    ModalBox::exec(box);
}
