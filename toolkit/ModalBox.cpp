// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/ModalBox.h"

#include <QTimer>

namespace {

ModalBox::Answer& currentAnswer() {
    static ModalBox::Answer answer;
    return answer;
}

} // namespace

void ModalBox::setAnswer(Answer answer) {
    currentAnswer() = std::move(answer);
}

int ModalBox::exec(QMessageBox& box) {
    if (const Answer answer = currentAnswer()) {
        // Queued, so that it runs inside the box's own modal loop, once the box is showing.
        QTimer::singleShot(0, &box, [&box, answer] { answer(box); });
    }
    return box.exec();
}
