// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/FakeTimeSource.h"
#include "tests/support/OffscreenSizeHints.h"
#include "tests/support/PinnedEnvironment.h"
#include "toolkit/TApplication.h"

#include <gtest/gtest.h>

// Runs the tests under one application object that outlives them. The environment is pinned before
// that object exists, and googletest takes its own flags out of argv before the application sees
// them.
int main(int argc, char** argv) {
    const PinnedEnvironment environment;
    dropOffscreenSizeHintNotices();
    ::testing::InitGoogleTest(&argc, argv);
    FakeTimeSource timeSource(twentyFourHourItems());
    TApplication application(argc, argv, timeSource);
    application.setTitle(QStringLiteral("Halvora"));
    return RUN_ALL_TESTS();
}
