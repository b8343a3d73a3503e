// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>
#include <functional>

// Every modal message box of the toolkit runs through here, so that a test can answer a box the
// way a user would (a key, a click) instead of waiting for one.
class ModalBox {
public:
    using Answer = std::function<void(QMessageBox& box)>;

    // From now on, each box is handed to `answer` once it is showing; an empty function gives the
    // boxes back to the user.
    static void setAnswer(Answer answer);

    // Runs the box modally and returns its result, as QMessageBox::exec does.
    static int exec(QMessageBox& box);
};
