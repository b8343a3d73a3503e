// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/CountdownController.h"

#include "core/Exceptions.h"
#include "tests/support/CountdownFakes.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The fakes are a base class, so they exist before the controller member is built on their ports
// and are destroyed after it.
class Countdown : public testing::Test, protected CountdownFakes {
protected:
    void SetUp() override { construct(); }

    // Kept apart from SetUp so that a derived fixture can set the fake clock before the controller
    // reads it.
    void construct() { controller = std::make_unique<CountdownController>(ports()); }

    bool running() const { return timers.isEnabled(TimerName::TimerTL); }

    // One second passes and TimerTL ticks, as the real timer would.
    void tick() {
        // The clock moves before the handler runs, because the handler works from the current
        // time: after one tick of a one-minute countdown the view must show 00:00:59 and 10:00:01.
        clock.advanceSeconds(1);
        controller->TimerTLTimer();
    }

    // Returns the number of ticks made. The limit ends the loop if the countdown never stops, in
    // which case the result equals the limit and running() is still true. An exception from the
    // tick handler passes straight through to the test.
    int tickUntilExpiry(int limit) {
        int ticks = 0;
        while (running() && ticks < limit) {
            tick();
            ++ticks;
        }
        return ticks;
    }

    // A duration is written as a time of day, so one minute is the clock time 0:01:00.
    void setDuration(int hour, int minute, int second) {
        view.timePickerRC.setTime(clockTime(hour, minute, second));
    }

    std::unique_ptr<CountdownController> controller;
};

TEST_F(Countdown, ConstructionPreparesCountdownModeAndTheClock) {
    EXPECT_FALSE(timers.isEnabled(TimerName::TimerTL));
    EXPECT_TRUE(timers.isEnabled(TimerName::NowTimer));
    EXPECT_EQ(view.datePicker.Date(), Today + timeOfDayPart(36627.52848113426))
        << "today at the picker's own time of day";
    EXPECT_TRUE(view.datePicker.Checked()) << "the construction's store ticks the date picker";
    EXPECT_EQ(wholeDays(view.timePickerRT.Time()), 36627) << "the stored day stays";
    EXPECT_NEAR(timeOfDayPart(view.timePickerRT.Time()), clockTime(11, 0, 0), 1e-9);
    // the controls of each mode: ModeTest's table (ui), on the real window
    EXPECT_EQ(controller->FTickStep(), OneSecond);
    EXPECT_EQ(view.clockCaption, "10:00:00");
}

TEST_F(Countdown, OneMinuteCountsDownInBlueAndEndsWithThePowerAction) {
    setDuration(0, 1, 0);
    controller->ButtonStartClick();
    EXPECT_EQ(view.formCaption, "Timer Started ...");
    EXPECT_EQ(view.timeLeftCaption, "00:01:00") << "shown at once";
    EXPECT_EQ(view.timeLeftColor, clBlue);
    EXPECT_FALSE(view.isEnabled(ControlName::ButtonStart));
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonCancel));
    EXPECT_TRUE(running());
    EXPECT_FALSE(timers.isEnabled(TimerName::NowTimer)) << "the tick keeps the clock";

    tick();
    EXPECT_EQ(view.timeLeftCaption, "00:00:59");
    EXPECT_EQ(view.clockCaption, "10:00:01");
    EXPECT_TRUE(power.calls.empty());

    // The leading 1 is the tick already made above.
    const int ticks = 1 + tickUntilExpiry(100);
    // A second is 1/86400 of a day and has no exact binary form, so the remainder near the end may
    // fall on either side of the expiry limit. Both counts are therefore accepted.
    EXPECT_TRUE(ticks == 59 || ticks == 60) << ticks;
    EXPECT_EQ(view.timeLeftColor, clRed);
    EXPECT_FALSE(view.isEnabled(ControlName::ButtonCancel));
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonStart));
    EXPECT_FALSE(timers.isEnabled(TimerName::NowTimer)) << "the clock stays stopped after expiry";
    EXPECT_EQ(view.formCaption, "PowerOff");
    EXPECT_EQ(closer.calls, std::vector<std::string>{"mixmp3"});
    // The number is the index of the chosen action: 0 goes with the caption PowerOff, as 1 does
    // with ReBoot and 2 with LogOff in the expiry cases.
    EXPECT_EQ(power.calls, std::vector<int>{0});
}

// What the closer's search needs may be read at the tick before the expiry: once, before the
// closer runs, and only when it is to run.
TEST_F(Countdown, TheCloserPreparesAtTheTickBeforeTheExpiryWhenItIsOn) {
    for (const bool closerOn : {true, false}) {
        SCOPED_TRACE(closerOn ? "closer on" : "closer off");
        closer.calls.clear();
        closer.preparedAfter.clear();
        view.oldAppChecked = closerOn;
        setDuration(0, 0, 3);
        controller->ButtonStartClick();
        tick();
        EXPECT_TRUE(closer.preparedAfter.empty()) << "two ticks before";
        tick();
        EXPECT_EQ(closer.preparedAfter.size(), closerOn ? 1U : 0U) << "the tick before";
        tick();
        ASSERT_FALSE(running());
        EXPECT_EQ(closer.preparedAfter,
                  closerOn ? std::vector<std::size_t>{0} : std::vector<std::size_t>{})
            << "none at the expiry itself";
        EXPECT_EQ(closer.calls.size(), closerOn ? 1U : 0U);
    }
}

// The cases share one controller, and each must leave it idle for the next. With the clock at
// 10:00, 9:59 today lies one minute back and 11:00 yesterday lies 23 hours back, so both give a
// negative time left, while the first gives zero.
TEST_F(Countdown, StartBeepsAndChangesNothingWithoutTimeLeft) {
    struct Case {
        const char* name;
        bool realTime;
        bool dateChecked;
        TDateTime pickerTime;
    };
    const Case cases[] = {{"ZeroDuration", false, false, 0.0},
                          {"EarlierToday", true, false, clockTime(9, 59, 0)},
                          {"PastDay", true, true, clockTime(11, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The beeper is shared by the cases, so its count starts again for each.
        beep.count = 0;
        view.chooseRealTime(c.realTime);
        if (c.realTime) {
            view.timePickerRT.setTime(c.pickerTime);
            view.datePicker.setDate(Today - 1);
            // The tick is set after the date because writing a date ticks the box again. Unticked,
            // yesterday's date is ignored and the time counts for today.
            view.datePicker.setChecked(c.dateChecked);
        } else {
            view.timePickerRC.setTime(c.pickerTime);
        }
        controller->ButtonStartClick();
        EXPECT_EQ(beep.count, 1);
        EXPECT_EQ(view.formCaption, "Halvora");
        EXPECT_TRUE(view.isEnabled(ControlName::ButtonStart));
        EXPECT_FALSE(running());
        EXPECT_EQ(view.timeLeftCaption, "");
    }
}

// Covers the change from a caption with days to one without, and checks that the days part does
// not return once it has gone.
TEST_F(Countdown, RealTimeTwoDaysAheadShowsTheDaysUntilLessThanADayIsLeft) {
    view.chooseRealTime(true);
    view.datePicker.setDate(Today + 2);
    view.timePickerRT.setTime(clockTime(10, 0, 30));
    controller->ButtonStartClick();
    EXPECT_EQ(view.timeLeftCaption, "2 days,  00:00:30");
    EXPECT_EQ(controller->FDaysLeft(), 2);

    std::string firstWithoutDays;
    int ticks = 0;
    // Three days of ticks is well above the expected 172830, so the limit stops a countdown that
    // would not end.
    while (running() && ticks < 3 * 86400) {
        tick();
        ++ticks;
        const bool showsDays = view.timeLeftCaption.find(" days,  ") != std::string::npos;
        // Keeps the first caption without a days part. From then on it is non-empty, which lets
        // the next check notice a days part that comes back.
        if (!showsDays && firstWithoutDays.empty())
            firstWithoutDays = view.timeLeftCaption;
        if (showsDays) {
            EXPECT_TRUE(firstWithoutDays.empty()) << "days came back: " << view.timeLeftCaption;
        }
    }
    // Two texts are possible because of rounding at one day left. If the remainder is a full day,
    // the days part still shows and the next tick gives 23:59:59. If it is a hair below one day,
    // the days part is already gone while the time rounds up to midnight, 00:00:00.
    EXPECT_TRUE(firstWithoutDays == "23:59:59" || firstWithoutDays == "00:00:00")
        << firstWithoutDays;
    // Two days and 30 seconds make 172830 ticks, with one tick of play for the inexact fractions.
    EXPECT_NEAR(ticks, 2 * 86400 + 30, 1);
    EXPECT_EQ(power.calls.size(), 1u);
}

TEST_F(Countdown, RealTimeUncheckedDateCountsToTheTimeToday) {
    view.chooseRealTime(true);
    view.datePicker.setDate(Today + 5);
    // Must follow setDate, which ticks the box. The date five days ahead then has no effect and
    // the target is 10:00:10 today, ten seconds from now.
    view.datePicker.setChecked(false);
    view.timePickerRT.setTime(clockTime(10, 0, 10));
    controller->ButtonStartClick();
    EXPECT_EQ(view.timeLeftCaption, "00:00:10");
    // The picker started with its stored day in 2000. Its day has become today, so its value is a
    // full moment that can be compared with the clock.
    EXPECT_EQ(wholeDays(view.timePickerRT.Time()), wholeDays(Today));
}

// Walks one controller through idle, running and expired, since the cancel handler acts
// differently in each: idle it changes nothing, running it stops the countdown, and after expiry
// it restores the idle display.
TEST_F(Countdown, CancelInEachState) {
    controller->ButtonCancelClick();
    EXPECT_EQ(view.formCaption, "Halvora") << "idle";
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonCancel));

    setDuration(0, 0, 30);
    controller->ButtonStartClick();
    tick();
    controller->ButtonCancelClick();
    EXPECT_EQ(view.formCaption, "Timer canceled.");
    EXPECT_FALSE(running());
    EXPECT_TRUE(timers.isEnabled(TimerName::NowTimer));
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonStart));
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonCancel));
    EXPECT_EQ(view.timeLeftColor, clWindowText);
    EXPECT_EQ(view.timeLeftCaption, "00:00:29") << "the last time left stays";

    // The duration picker still holds 30 seconds, so the second countdown needs no new setting and
    // ends well within the limit of 100 ticks.
    controller->ButtonStartClick();
    tickUntilExpiry(100);
    // The handler is called directly, although expiry disables the button. It starts the clock
    // timer that expiry had left stopped, and the power action is not requested a second time.
    controller->ButtonCancelClick();
    EXPECT_EQ(view.formCaption, "Halvora") << "after expiry";
    EXPECT_TRUE(timers.isEnabled(TimerName::NowTimer));
    EXPECT_EQ(view.timeLeftColor, clWindowText);
    EXPECT_EQ(power.calls.size(), 1u);
}

TEST_F(Countdown, ClockTimerKeepsTheClockOnlyWhileNoCountdownRuns) {
    clock.advanceSeconds(5);
    controller->NowTimerTimer();
    EXPECT_EQ(view.clockCaption, "10:00:05");

    setDuration(0, 0, 30);
    controller->ButtonStartClick();
    // The clock moves on so that a handler that wrote the caption would change it. During a
    // countdown the caption belongs to TimerTL's tick.
    clock.advanceSeconds(1);
    const std::string shown = view.clockCaption;
    controller->NowTimerTimer();
    EXPECT_EQ(view.clockCaption, shown);
}

// Fixes the order of steps at expiry. The colour, the timer and the buttons change first, and then
// the lookup of the action's text raises. The caption, the closer and the power action come later
// and are not reached.
TEST_F(Countdown, NoActionChosenFailsAtExpiryAfterTheStateWasSwitched) {
    // An index of -1 means that no action is selected.
    view.itemIndex = -1;
    setDuration(0, 0, 3);
    controller->ButtonStartClick();
    try {
        tickUntilExpiry(10);
        FAIL() << "expiry without an action went through";
    } catch (const EListError& error) {
        EXPECT_EQ(error.Message(), "List index out of bounds (-1)");
    }
    EXPECT_EQ(view.timeLeftColor, clRed);
    EXPECT_FALSE(running());
    EXPECT_FALSE(view.isEnabled(ControlName::ButtonCancel));
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonStart));
    EXPECT_EQ(view.formCaption, "Timer Started ...");
    // The one-minute test reaches the closer with the same view defaults, so an empty log here
    // shows that the lookup comes before it.
    EXPECT_TRUE(closer.calls.empty());
    EXPECT_TRUE(power.calls.empty());
}

// The machine is not going down: the clock runs again, and the error goes to the error display
// with the reason; the rest of the expired state stays.
TEST_F(Countdown, APowerActionThatFailedSetsTheClockRunningAndRaisesItsMessage) {
    setDuration(0, 0, 3);
    controller->ButtonStartClick();
    tickUntilExpiry(10);
    // These two use ASSERT because the rest has meaning only after an expiry that requested the
    // action and left the clock stopped.
    ASSERT_EQ(power.calls, std::vector<int>{0});
    ASSERT_FALSE(timers.isEnabled(TimerName::NowTimer));

    try {
        controller->PowerActionFailed("PowerOff was refused by systemd-logind: Access denied");
        FAIL() << "the failure was not raised";
    } catch (const EPowerActionError& error) {
        EXPECT_EQ(error.Message(), "PowerOff was refused by systemd-logind: Access denied");
    }
    EXPECT_TRUE(timers.isEnabled(TimerName::NowTimer));
    clock.advanceSeconds(7);
    controller->NowTimerTimer();
    // Three seconds of countdown and seven more give ten seconds past 10:00:00.
    EXPECT_EQ(view.clockCaption, "10:00:10");
    EXPECT_TRUE(view.isEnabled(ControlName::ButtonStart));
    EXPECT_FALSE(running());
    EXPECT_EQ(power.calls, std::vector<int>{0}) << "nothing is asked again";
}

// One expiry setup with its expected outcome. The action is both the index chosen in the view and
// the number the power fake must receive.
struct ExpiryCase {
    const char* name;
    bool closeOldApp;
    const char* appText;
    int action;
    bool closerCalled;
    const char* caption;
};

// Lets the test framework print the case by its name instead of its raw bytes.
void PrintTo(const ExpiryCase& c, std::ostream* os) {
    *os << c.name;
}

class Expiry : public Countdown, public testing::WithParamInterface<ExpiryCase> {};

// The closer runs when the box is ticked and the text is not empty. The power action is requested
// in either case.
TEST_P(Expiry, RunsTheCloserWhenAskedThenTheChosenAction) {
    view.oldAppChecked = GetParam().closeOldApp;
    view.appEdit = GetParam().appText;
    view.itemIndex = GetParam().action;
    setDuration(0, 0, 2);
    controller->ButtonStartClick();
    tickUntilExpiry(10);
    EXPECT_EQ(closer.calls.size(), GetParam().closerCalled ? 1u : 0u);
    EXPECT_EQ(power.calls, std::vector<int>{GetParam().action});
    EXPECT_EQ(view.formCaption, GetParam().caption);
}

// The last case ticks the box but leaves the text empty, so the closer is skipped while the power
// action still happens.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expiry,
    testing::Values(ExpiryCase{"Reboot", true, "mixmp3", 1, true, "ReBoot"},
                    ExpiryCase{"LogOffUnchecked", false, "mixmp3", 2, false, "LogOff"},
                    ExpiryCase{"EmptyFragment", true, "", 0, false, "PowerOff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Countdown, TwelveHourClockShowsFiveSecondsAsTwelveAm) {
    RegionalTimeItems items;
    items.amDesignator = "AM";
    // The settings change after the controller was built, and the captions must still follow them.
    settings = TimeSettings::from(items);
    setDuration(0, 0, 6);
    controller->ButtonStartClick();
    // Time left is formatted as a time of day, so six seconds is six seconds past midnight, which
    // a 12-hour clock writes with the hour 12.
    EXPECT_EQ(view.timeLeftCaption, "12:00:06 AM");
    tick();
    EXPECT_EQ(view.timeLeftCaption, "12:00:05 AM");
}

// Connects the picker events to the controller, as a form would, and starts at 13:00 so that today
// at the stored time already lies in the past.
class DateGuard : public Countdown {
protected:
    void SetUp() override {
        clock.set(Today + clockTime(13, 0, 0)); // after the date picker's stored 12:41
        construct();
        view.datePicker.OnChange = [this] {
            controller->DatePickerChange();
        };
        view.datePicker.OnCloseUp = [this] {
            controller->DatePickerChange();
        };
        view.timePickerRT.OnChange = [this] {
            controller->TimePickerRTChange();
        };
    }
};

// Editing the day keeps 12:41 as the time, so the moment is today 12:41, before 13:00. It counts
// as past although the day itself is today.
TEST_F(DateGuard, TodayEarlierThanNowIsSetToTodayAgainWithABeep) {
    view.datePicker.userEdit(Today);
    EXPECT_EQ(beep.count, 1);
    EXPECT_EQ(wholeDays(view.datePicker.Date()), wholeDays(Today));
    EXPECT_EQ(wholeDays(view.timePickerRT.Time()), wholeDays(Today))
        << "the real-time picker follows";
}

// The pick raises OnChange, which beeps and writes today. Closing the calendar puts the picked day
// back and raises OnCloseUp, so the guard beeps and corrects it a second time.
TEST_F(DateGuard, PastCalendarPickBeepsTwiceAndEndsAsToday) {
    view.datePicker.userOpenCalendar();
    view.datePicker.userPickDay(Today - 10);
    view.datePicker.userCloseCalendar();
    EXPECT_EQ(beep.count, 2);
    EXPECT_EQ(wholeDays(view.datePicker.Date()), wholeDays(Today));
}

TEST_F(DateGuard, FutureDayIsKeptWithoutABeep) {
    view.datePicker.userEdit(Today + 3);
    EXPECT_EQ(beep.count, 0);
    EXPECT_EQ(wholeDays(view.timePickerRT.Time()), wholeDays(Today) + 3);
}

// Unticking keeps the value, still today 12:41. The guard finds it past and writes the date, and
// that write ticks the box.
TEST_F(DateGuard, UntickingAPastMomentTicksItAgainWithABeep) {
    view.datePicker.userUntick();
    EXPECT_EQ(beep.count, 1);
    EXPECT_TRUE(view.datePicker.Checked());
}

// The guard compares the full moment, so 18:00 on the stored day in 2000 is past even though 18:00
// is later than 13:00. The time is set to now, and a time write leaves the day alone.
TEST_F(DateGuard, TimeGuardResetsAnOldDaysTimeToNowWithoutABeep) {
    view.timePickerRT.userEdit(clockTime(18, 0, 0));
    EXPECT_EQ(wholeDays(view.timePickerRT.Time()), 36627) << "the stored day is still in 2000";
    EXPECT_NEAR(timeOfDayPart(view.timePickerRT.Time()), clockTime(13, 0, 0), 1e-9);
    EXPECT_EQ(beep.count, 0);
}

} // namespace
