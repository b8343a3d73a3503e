// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The countdown with what accompanies it outside the window: the inhibitor lock, the warning a
// minute before the action, and a moment that passed while the machine slept. The timer is played
// as the toolkit's runs it: one tick a second, and after a sleep one tick for every second slept,
// until a tick switches it off or starts it afresh.
#include "core/ActionWarden.h"
#include "core/CountdownController.h"
#include "core/Exceptions.h"
#include "tests/support/CountdownFakes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the program shows and holds outside the window, in the order it happened.
struct Outside {
    std::vector<std::string> events;
    bool holding = false;
};

class RecordingInhibitor : public SleepInhibitor {
public:
    explicit RecordingInhibitor(Outside& outside)
        : m_outside(outside) {}
    void hold(const std::string& why) override {
        m_outside.events.push_back("hold " + why);
        m_outside.holding = true;
    }
    void release() override {
        m_outside.events.push_back("release");
        m_outside.holding = false;
    }

private:
    Outside& m_outside;
};

class RecordingNotifier : public ActionNotifier {
public:
    explicit RecordingNotifier(Outside& outside)
        : m_outside(outside) {}
    void show(const std::string& summary, const std::string& body) override {
        m_outside.events.push_back("show " + summary + ": " + body);
    }
    void withdraw() override { m_outside.events.push_back("withdraw"); }

private:
    Outside& m_outside;
};

class RecordingPower : public PowerAction {
public:
    explicit RecordingPower(Outside& outside)
        : m_outside(outside) {}
    void perform(int actionIndex) override {
        m_outside.events.push_back(std::string("power ") + std::to_string(actionIndex) +
                                   (m_outside.holding ? " while holding" : ""));
    }
    void setListener(PowerActionListener*) override {}

private:
    Outside& m_outside;
};

// Counts the fresh periods TimerTL is started with, which end a catching up.
class RestartCountingTimers : public FakeTimers {
public:
    void setEnabled(TimerName timer, bool enabled) override {
        if (timer == TimerName::TimerTL && enabled && !isEnabled(timer))
            ++periods;
        FakeTimers::setEnabled(timer, enabled);
    }
    int periods = 0;
};

class FakeSleepWatch : public SleepWatch {
public:
    std::int64_t elapsedMilliseconds() const override { return elapsed; }
    std::int64_t asleepMilliseconds() const override { return asleep; }
    std::uint64_t announcedSleeps() const override { return announced; }
    bool sleepAnnounced() const override { return sleeping; }
    std::int64_t elapsed = 0;
    std::int64_t asleep = 0;
    std::uint64_t announced = 0;
    bool sleeping = false;
};

// A sleep during a countdown, and what follows at the wake.
struct SleepCase {
    const char* name;
    int countdownSeconds;
    int secondsBeforeTheSleep;
    int secondsAsleep;
    bool clocksShowIt; // a real sleep; else a stopped program between logind's announcements
    bool announced;
    bool tickBeforeTheSleep; // between the announcement and the sleep
    bool moved;              // the moment passed asleep and moves to a minute after the wake
};

class AroundTheCountdown : public testing::Test {
protected:
    void SetUp() override {
        controller = std::make_unique<CountdownController>(CountdownPorts{
            view, timers, beep, closer, power, clock, settings, "Halvora", &warden, &sleep});
    }

    bool running() const { return timers.isEnabled(TimerName::TimerTL); }

    void start(int seconds) {
        view.timePickerRC.setTime(seconds * OneSecond);
        controller->ButtonStartClick();
    }

    // `seconds` pass, one tick each, as long as the countdown runs.
    void tick(int seconds) {
        for (int i = 0; i < seconds && running(); ++i) {
            clock.advanceSeconds(1);
            sleep.elapsed += 1000;
            controller->TimerTLTimer();
        }
    }

    // The machine sleeps `seconds`; at the wake the timer catches up on every second slept, one
    // tick each, unless a tick stops it or starts it afresh, and then the wake is announced. A
    // stopped program instead of a sleep leaves the time asleep unchanged, and only the
    // announcement tells of it; a tick may come between the announcement and the sleep.
    void sleepFor(const SleepCase& c) {
        if (c.announced) {
            ++sleep.announced;
            sleep.sleeping = true;
        }
        if (c.tickBeforeTheSleep)
            tick(1);
        clock.advanceSeconds(c.secondsAsleep);
        sleep.elapsed += c.secondsAsleep * 1000;
        if (c.clocksShowIt)
            sleep.asleep += c.secondsAsleep * 1000;
        const int period = timers.periods;
        for (int i = 0; i < c.secondsAsleep && running() && timers.periods == period; ++i)
            controller->TimerTLTimer();
        sleep.sleeping = false;
    }

    // Ticks until the countdown expires, at most `limit`; returns how many it took.
    int ticksUntilExpiry(int limit) {
        int ticks = 0;
        for (; ticks < limit && running(); ++ticks)
            tick(1);
        return ticks;
    }

    std::vector<std::string> eventsSince(std::size_t first) const {
        return {outside.events.begin() + static_cast<std::ptrdiff_t>(first), outside.events.end()};
    }

    Outside outside;
    FakeCountdownView view;
    RestartCountingTimers timers;
    FakeBeep beep;
    FakeAppCloser closer;
    RecordingPower power{outside};
    FakeClock clock{Today + timeValue(10, 0, 0, 0)};
    TimeSettings settings = TimeSettings::from(twentyFourHourItems());
    RecordingInhibitor inhibitor{outside};
    RecordingNotifier notifier{outside};
    ActionWarden warden{inhibitor, notifier, clock, settings, "Halvora", OneMinute};
    FakeSleepWatch sleep;
    std::unique_ptr<CountdownController> controller;
};

TEST_F(AroundTheCountdown, NinetySecondsHoldTheLockWarnAMinuteAheadAndReleaseAfterTheRequest) {
    start(90);
    EXPECT_EQ(outside.events, std::vector<std::string>{"hold PowerOff at 10:01"});
    tick(29);
    EXPECT_EQ(view.timeLeftCaption, "00:01:01");
    EXPECT_EQ(outside.events.size(), 1u) << "no warning before the last minute";
    tick(1);
    EXPECT_EQ(view.timeLeftCaption, "00:01:00");
    EXPECT_EQ(eventsSince(1),
              std::vector<std::string>{"show Halvora: PowerOff in 60 seconds, at 10:01:30."});
    tick(58);
    EXPECT_EQ(outside.events.size(), 2u) << "one warning";
    // the first tick that leaves one second or, through the rounding, less
    EXPECT_LE(ticksUntilExpiry(3), 2);
    EXPECT_FALSE(running());
    EXPECT_EQ(eventsSince(2),
              (std::vector<std::string>{"power 0 while holding", "withdraw", "release"}))
        << "nothing around the window comes between the moment and the request";
}

TEST_F(AroundTheCountdown, ACountdownCancelledBeforeItsLastMinuteWarnsOfNothing) {
    view.itemIndex = 1;
    start(300);
    tick(100);
    controller->ButtonCancelClick();
    EXPECT_EQ(view.formCaption, "Timer canceled.");
    EXPECT_EQ(outside.events, (std::vector<std::string>{"hold ReBoot at 10:05", "release"}));
    controller->ButtonCancelClick();
    EXPECT_EQ(outside.events.size(), 2u) << "a Cancel while idle releases nothing";
}

TEST_F(AroundTheCountdown, AShortCountdownIsWarnedOfAtStartAndCancelWithdrawsIt) {
    start(30);
    EXPECT_EQ(outside.events,
              (std::vector<std::string>{"hold PowerOff at 10:00",
                                        "show Halvora: PowerOff in 30 seconds, at 10:00:30."}));
    tick(3);
    controller->ButtonCancelClick();
    EXPECT_EQ(eventsSince(2), (std::vector<std::string>{"withdraw", "release"}));
}

TEST_F(AroundTheCountdown, StartWithoutTimeLeftHoldsNothing) {
    start(0);
    EXPECT_EQ(beep.count, 1);
    EXPECT_TRUE(outside.events.empty());
}

// The moment that the warning names is where the wall clock will be, across a change to summer
// time as well.
TEST_F(AroundTheCountdown, TheWarningNamesTheMomentByTheWallClockAcrossADaylightSavingChange) {
    clock.setZone(BerlinLikeZone);
    clock.set(dateValue(2027, 3, 28) + timeValue(1, 59, 30, 0));
    start(30);
    EXPECT_EQ(outside.events,
              (std::vector<std::string>{"hold PowerOff at 03:00",
                                        "show Halvora: PowerOff in 30 seconds, at 03:00:00."}));
}

// No action chosen: the caption of the expiry fails before the closer and the power request, and
// the countdown is over all the same.
TEST_F(AroundTheCountdown, AnExpiryThatFailsStillGivesUpTheLockAndTheWarning) {
    view.itemIndex = -1;
    start(3);
    EXPECT_EQ(outside.events,
              (std::vector<std::string>{"hold The countdown at 10:00",
                                        "show Halvora: The countdown in 3 seconds, at 10:00:03."}));
    EXPECT_THROW(ticksUntilExpiry(5), EListError);
    EXPECT_FALSE(running());
    EXPECT_EQ(eventsSince(2), (std::vector<std::string>{"withdraw", "release"}));
    EXPECT_TRUE(closer.calls.empty());
}

TEST_F(AroundTheCountdown, AWardenDestroyedWithTheWindowGivesUpWhatItHolds) {
    {
        ActionWarden ending{inhibitor, notifier, clock, settings, "Halvora", OneMinute};
        ending.countdownStarted("LogOff", clock.now() + 2 * OneDay + OneHour);
        ending.countdownTicked("LogOff", 20 * OneSecond);
    }
    EXPECT_EQ(outside.events,
              (std::vector<std::string>{"hold LogOff at 11:00 in 2 days",
                                        "show Halvora: LogOff in 20 seconds, at 10:00:20.",
                                        "withdraw", "release"}));
}

// The case's name in ctest's list, which would otherwise show its bytes, a pointer among them.
void PrintTo(const SleepCase& c, std::ostream* out) {
    *out << c.name;
}

class Sleep : public AroundTheCountdown, public testing::WithParamInterface<SleepCase> {};

TEST_P(Sleep, AMomentPassedAsleepGetsAMinuteFromTheWakeOthersEndOnTheirSecond) {
    const SleepCase& c = GetParam();
    start(c.countdownSeconds);
    tick(c.secondsBeforeTheSleep);
    const std::size_t before = outside.events.size();
    sleepFor(c);
    if (!c.moved) {
        // the countdown ends on its second, or at the wake if nothing told of the sleep: the
        // first tick that leaves one second or, through the rounding, less
        const int left = std::max(0, c.countdownSeconds - c.secondsBeforeTheSleep -
                                         c.tickBeforeTheSleep - c.secondsAsleep - 1);
        const int ticks = ticksUntilExpiry(left + 2);
        EXPECT_GE(ticks, left);
        EXPECT_LE(ticks, left + 1);
        EXPECT_FALSE(running());
        ASSERT_GE(outside.events.size(), 3u);
        EXPECT_EQ(eventsSince(outside.events.size() - 3),
                  (std::vector<std::string>{"power 0 while holding", "withdraw", "release"}));
        return;
    }
    EXPECT_TRUE(running());
    EXPECT_EQ(view.timeLeftCaption, "00:01:00");
    const std::string wake = formatDateTime("hh:nn:ss", clock.now() + OneMinute, settings);
    EXPECT_EQ(eventsSince(before),
              std::vector<std::string>{"show Halvora: PowerOff was due while the computer was "
                                       "asleep. It now happens in 60 seconds, at " +
                                       wake + "."});
    EXPECT_TRUE(outside.holding);
    tick(58);
    EXPECT_TRUE(running()) << "no action for 58 seconds after the wake";
    EXPECT_EQ(view.timeLeftCaption, "00:00:02");
    tick(1);
    EXPECT_FALSE(running());
    EXPECT_EQ(eventsSince(before + 1),
              (std::vector<std::string>{"power 0 while holding", "withdraw", "release"}));
}

// A clock time passed asleep gets the same minute from the wake, which then counts as elapsed
// time: a wall clock set back after the wake puts nothing off.
TEST_F(AroundTheCountdown, AClockTimePassedAsleepGetsAMinuteFromTheWakeInElapsedTime) {
    view.chooseRealTime(true);
    view.datePicker.setChecked(false);
    view.timePickerRT.setTime(clockTime(10, 0, 30));
    controller->ButtonStartClick();
    tick(10);
    sleepFor({"PastTheMoment", 30, 10, 120, true, true, false, true});
    EXPECT_EQ(view.timeLeftCaption, "00:01:00");
    clock.advanceSeconds(-3600);
    tick(58);
    EXPECT_TRUE(running());
    EXPECT_EQ(view.timeLeftCaption, "00:00:02");
    tick(1);
    EXPECT_FALSE(running());
    ASSERT_GE(outside.events.size(), 3u);
    EXPECT_EQ(eventsSince(outside.events.size() - 3),
              (std::vector<std::string>{"power 0 while holding", "withdraw", "release"}));
}

// clang-format off
const SleepCase SleepCases[] = {
//   name                             countdown  before  asleep  clocks  announced  tick between  moved
    {"PastTheMoment",                        30,     10,   3600,   true,     false,       false,  true},
    {"PastTheMomentAnnouncedToo",            30,     10,    120,   true,      true,        true,  true},
    {"StoppedPastTheMomentAnnounced",        30,     10,     40,  false,      true,       false,  true},
    {"StoppedAfterATickHeardTheAnnouncement",30,     10,     40,  false,      true,        true,  true},
    {"StoppedPastTheMomentUnannounced",      30,     10,     40,  false,     false,       false, false},
    {"EndingBeforeTheMoment",               120,     10,     60,   true,      true,        true, false},
    {"EndingOnTheLastSecond",                30,     10,     19,   true,      true,       false, false},
    {"ShorterThanATickAtTheLastTick",         5,      3,      0,   true,      true,       false, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(AroundTheCountdown, Sleep, testing::ValuesIn(SleepCases),
                         [](const testing::TestParamInfo<SleepCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
