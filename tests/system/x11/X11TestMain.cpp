// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/x11/TestDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Every display these tests use is one they start; none may reach the session's own.
    unsetenv("DISPLAY");
    reportXErrors();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
