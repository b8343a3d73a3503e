// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <string>

namespace {

class TerminationSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignalsTest, SignalArrivesAsAQtSignalInsteadOfEndingTheProcess) {
    TerminationSignals signals;
    QSignalSpy requested(&signals, &TerminationSignals::terminationRequested);
    // The spy is connected already, and raise() returns only after the handler has run. The Qt
    // signal then needs the event loop, which qWaitFor() keeps running.
    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() > 0; }, 5000));
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toInt(), GetParam());
}

TEST_P(TerminationSignalsTest, HandlerBeforeIsBackAfterwards) {
    struct sigaction before = {};
    // SIG_IGN is not the default action, so a destructor that merely reset the signal to its
    // default would fail here.
    before.sa_handler = SIG_IGN;
    struct sigaction saved = {};
    ASSERT_EQ(sigaction(GetParam(), &before, &saved), 0);
    { TerminationSignals signals; }
    struct sigaction after = {};
    sigaction(GetParam(), nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(GetParam(), &saved, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) -> std::string {
                             switch (info.param) {
                             case SIGTERM:
                                 return "SIGTERM";
                             case SIGHUP:
                                 return "SIGHUP";
                             default:
                                 return "SIGINT";
                             }
                         });

} // namespace

// The signals arrive through the event loop of an application object.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
