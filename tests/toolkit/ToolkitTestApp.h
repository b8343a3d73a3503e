// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/support/FakeTimeSource.h"
#include "toolkit/ModalBox.h"

#include <QMessageBox>
#include <QString>
#include <vector>

// The one application object of the test run is a TApplication reading this source.
FakeTimeSource& testTimeSource();

// What a modal box showed when it was answered.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    bool modal = false;
};

// For its lifetime every modal box is recorded and answered by `answer`, by default a click on its
// OK button; afterwards boxes go back to the user.
class AnswerBoxes {
public:
    explicit AnswerBoxes(ModalBox::Answer answer = {});
    ~AnswerBoxes();
    AnswerBoxes(const AnswerBoxes&) = delete;
    AnswerBoxes& operator=(const AnswerBoxes&) = delete;

    std::vector<SeenBox> seen;
};
