// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/dbus/TestPeers.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Whatever the environment says, whoever asks Qt for this machine's session or system bus
    // gets none: the tests talk to their own buses only.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    TestPeers peers;
    setTestPeers(&peers);
    const int result = RUN_ALL_TESTS();
    setTestPeers(nullptr);
    return result;
}
