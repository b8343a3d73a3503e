// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/LateDesktop.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// One peer of the desktop for every port, writing what reaches it into one log.
class DesktopPeer : public PowerAction,
                    public SleepInhibitor,
                    public ActionNotifier,
                    public SleepWatch,
                    public CountdownListener {
public:
    DesktopPeer(Log& log, std::string name)
        : m_log(log)
        , m_name(std::move(name)) {}

    void perform(int actionIndex) override { note("perform " + std::to_string(actionIndex)); }
    void setListener(PowerActionListener* listener) override {
        note(listener ? "listener set" : "listener cleared");
    }
    void hold(const std::string& why) override { note("hold " + why); }
    void release() override { note("release"); }
    void show(const std::string& summary, const std::string&) override { note("show " + summary); }
    void withdraw() override { note("withdraw"); }
    std::int64_t elapsedMilliseconds() const override { return 7; }
    std::int64_t asleepMilliseconds() const override { return 3; }
    std::uint64_t announcedSleeps() const override { return 2; }
    bool sleepAnnounced() const override { return true; }
    void countdownStarted(const std::string& action, TDateTime) override {
        note("started " + action);
    }
    void countdownTicked(const std::string& action, TDateTime) override {
        note("ticked " + action);
    }
    void countdownMovedAfterSleep(const std::string& action, TDateTime) override {
        note("moved " + action);
    }
    void countdownEnded() override { note("ended"); }

private:
    void note(const std::string& what) const { m_log.push_back(m_name + ": " + what); }

    Log& m_log;
    std::string m_name;
};

class NoPowerListener : public PowerActionListener {
    void powerActionFailed(const std::string&) override {}
};

struct LateDesktopTest : ::testing::Test {
    DesktopReach connect() {
        log.push_back("connect");
        return DesktopReach{&peer, &peer, &peer, &peer, {&peer, &second}};
    }

    Log log;
    DesktopPeer peer{log, "peer"};
    DesktopPeer second{log, "second"};
    LateDesktop desktop{[this] {
        return connect();
    }};
    NoPowerListener window;
};

TEST_F(LateDesktopTest, ConnectsNothingForTheWindowsListenerOrForEndingWhatNeverBegan) {
    desktop.setListener(&window);
    desktop.release();
    desktop.withdraw();
    desktop.countdownEnded();
    EXPECT_EQ(log, Log{});
    EXPECT_FALSE(desktop.connected());
}

struct FirstUse {
    const char* name;
    std::function<void(LateDesktop&)> use;
    Log reached; // after the connection and the listener handed on
};

const FirstUse firstUses[] = {
    {"PowerRequest", [](LateDesktop& d) { d.perform(2); }, {"peer: perform 2"}},
    {"SleepLock",
     [](LateDesktop& d) { d.hold("PowerOff at 23:30"); },
     {"peer: hold PowerOff at 23:30"}},
    {"Warning", [](LateDesktop& d) { d.show("Halvora", "in 60 s"); }, {"peer: show Halvora"}},
    {"SleepReading",
     [](LateDesktop& d) {
         EXPECT_EQ(d.elapsedMilliseconds(), 7);
         EXPECT_EQ(d.asleepMilliseconds(), 3);
         EXPECT_EQ(d.announcedSleeps(), 2u);
         EXPECT_TRUE(d.sleepAnnounced());
     },
     {}},
    {"CountdownStart",
     [](LateDesktop& d) { d.countdownStarted("PowerOff", 1.5); },
     {"peer: started PowerOff", "second: started PowerOff"}},
    {"CountdownTick",
     [](LateDesktop& d) { d.countdownTicked("ReBoot", 0.1); },
     {"peer: ticked ReBoot", "second: ticked ReBoot"}},
    {"MoveAfterSleep",
     [](LateDesktop& d) { d.countdownMovedAfterSleep("LogOff", 0.1); },
     {"peer: moved LogOff", "second: moved LogOff"}},
};

class FirstUseTest : public LateDesktopTest, public ::testing::WithParamInterface<FirstUse> {};

TEST_P(FirstUseTest, ConnectsOnceAndReachesTheConnectedPeer) {
    desktop.setListener(&window);
    GetParam().use(desktop);
    Log expected{"connect", "peer: listener set"};
    expected.insert(expected.end(), GetParam().reached.begin(), GetParam().reached.end());
    EXPECT_EQ(log, expected);
    GetParam().use(desktop);
    desktop.connect();
    EXPECT_EQ(std::count(log.begin(), log.end(), "connect"), 1);
}

INSTANTIATE_TEST_SUITE_P(LateDesktop, FirstUseTest, ::testing::ValuesIn(firstUses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LateDesktopTest, OnceConnectedEndingAndTheListenerReachThePeers) {
    desktop.connect();
    desktop.setListener(&window);
    desktop.release();
    desktop.withdraw();
    desktop.countdownEnded();
    desktop.setListener(nullptr);
    EXPECT_EQ(log,
              (Log{"connect", "peer: listener cleared", "peer: listener set", "peer: release",
                   "peer: withdraw", "peer: ended", "second: ended", "peer: listener cleared"}));
}

} // namespace
