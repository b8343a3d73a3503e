// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A clock time is a moment on the wall clock of the system's time zone: each tick takes the time
// left from the wall clock as it is then, through daylight-saving changes, a wall clock set
// forward or back, and a change of the time zone. A countdown stays elapsed time. The fake clock's
// zones keep the European summer time rule: on 2027-03-28 the clocks go from 02:00 to 03:00, on
// 2027-10-31 from 03:00 back to 02:00 (Berlin; an hour earlier in London).
#include "core/CountdownController.h"
#include "tests/support/CountdownFakes.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What happens to the wall clock between two ticks.
struct WallClockEvent {
    int atSecond;         // of real time after Start, before that second's tick
    double setBySeconds;  // the wall clock is set forward (or back, negative) by this much
    const FakeZone* zone; // or the time zone changes to this one
};

struct WallClockCase {
    const char* name;
    FakeZone zone;
    LocalTime start; // the wall clock at Start
    bool countdown;  // countdown mode, for the chosen time of day; else the clock time, its day
                     // chosen in the date picker
    LocalTime chosen;
    std::vector<WallClockEvent> events;
    const char* shownAtStart;
    // Of real time after Start, one tick a second: the first tick that leaves no more than one
    // second. A countdown lowers its time left by a step in double arithmetic, whose rounding may
    // leave a hair more at that tick and end it one tick later.
    int actsAtSecond;
    const char* clockAtAction; // of a clock time, which acts on its exact tick
    const char* shownAtAction;
};

void PrintTo(const WallClockCase& c, std::ostream* out) {
    *out << c.name;
}

LocalTime at(int year, int month, int day, int hour, int minute, int second) {
    return {year, month, day, hour, minute, second, 0};
}

const WallClockCase WallClockCases[] = {
    {"SpringForwardTwoMinutesNotAnHourAndTwo",
     BerlinLikeZone,
     at(2027, 3, 28, 1, 59, 0),
     false,
     at(2027, 3, 28, 3, 1, 0),
     {},
     "00:02:00",
     119,
     "03:00:59",
     "00:00:01"},
    {"SpringForwardGapIsAnHourLater",
     BerlinLikeZone,
     at(2027, 3, 28, 3, 10, 0),
     false,
     at(2027, 3, 28, 2, 30, 0),
     {},
     "00:20:00",
     1199,
     "03:29:59",
     "00:00:01"},
    {"AutumnCountsTheHourTheClocksGoBack",
     BerlinLikeZone,
     at(2027, 10, 31, 2, 59, 0),
     false,
     at(2027, 10, 31, 3, 1, 0),
     {},
     "01:02:00",
     3719,
     "03:00:59",
     "00:00:01"},
    {"AutumnTwiceReadTimeIsItsFirstOccurrence",
     BerlinLikeZone,
     at(2027, 10, 31, 1, 59, 0),
     false,
     at(2027, 10, 31, 2, 30, 0),
     {},
     "00:31:00",
     1859,
     "02:29:59",
     "00:00:01"},
    {"TwelveDaysAheadAcrossTheChange",
     BerlinLikeZone,
     at(2027, 3, 20, 12, 0, 0),
     false,
     at(2027, 4, 1, 12, 0, 0),
     {},
     "11 days,  23:00:00",
     1033199,
     "11:59:59",
     "00:00:01"},
    {"WallClockSetForwardAnHour",
     UtcZone,
     at(2027, 6, 15, 12, 0, 0),
     false,
     at(2027, 6, 15, 13, 0, 30),
     {{10, 3600, nullptr}},
     "01:00:30",
     29,
     "13:00:29",
     "00:00:01"},
    {"WallClockSetBackAnHour",
     UtcZone,
     at(2027, 6, 15, 12, 0, 0),
     false,
     at(2027, 6, 15, 12, 0, 30),
     {{10, -3600, nullptr}},
     "00:00:30",
     3629,
     "12:00:29",
     "00:00:01"},
    {"WallClockSetForwardPastTheMoment",
     UtcZone,
     at(2027, 6, 15, 12, 0, 0),
     false,
     at(2027, 6, 15, 12, 10, 0),
     {{5, 3600, nullptr}},
     "00:10:00",
     5,
     "13:00:05",
     "00:00:00"},
    {"TimeZoneChangedWhileCounting",
     LondonLikeZone,
     at(2027, 6, 15, 13, 0, 0),
     false,
     at(2027, 6, 15, 14, 0, 30),
     {{10, 0, &BerlinLikeZone}},
     "01:00:30",
     29,
     "14:00:29",
     "00:00:01"},
    {"CountdownKeepsElapsedTimeAcrossTheChange",
     BerlinLikeZone,
     at(2027, 3, 28, 1, 55, 0),
     true,
     at(1899, 12, 30, 0, 10, 0),
     {},
     "00:10:00",
     599,
     nullptr,
     nullptr},
    {"CountdownKeepsElapsedTimeWhenTheWallClockIsSetBack",
     UtcZone,
     at(2027, 6, 15, 12, 0, 0),
     true,
     at(1899, 12, 30, 0, 0, 30),
     {{10, -3600, nullptr}},
     "00:00:30",
     29,
     nullptr,
     nullptr},
};

class WallClock : public testing::TestWithParam<WallClockCase>, protected CountdownFakes {
protected:
    bool running() const { return timers.isEnabled(TimerName::TimerTL); }

    void choose(const WallClockCase& c) {
        const TDateTime chosen = dateTimeValue(c.chosen);
        if (c.countdown) {
            view.timePickerRC.setTime(timeOfDayPart(chosen));
            return;
        }
        view.chooseRealTime(true);
        view.datePicker.setDate(wholeDayPart(chosen));
        view.datePicker.setChecked(true);
        view.timePickerRT.setTime(timeOfDayPart(chosen));
    }

    void happen(const WallClockEvent& event) {
        if (event.zone == nullptr) {
            clock.advanceSeconds(event.setBySeconds);
            return;
        }
        const std::string before = view.clockCaption;
        clock.setZone(*event.zone);
        controller->TimeZoneChanged();
        EXPECT_NE(view.clockCaption, before);
        EXPECT_EQ(view.clockCaption, formatDateTime("hh:nn:ss", clock.now(), settings))
            << "the clock shows the new zone's time at once";
    }

    std::unique_ptr<CountdownController> controller;
};

TEST_P(WallClock, ActsWhenTheWallClockReadsTheMomentACountdownAfterItsElapsedTime) {
    const WallClockCase& c = GetParam();
    clock.setZone(c.zone);
    clock.set(dateTimeValue(c.start));
    controller = std::make_unique<CountdownController>(ports());
    choose(c);
    controller->ButtonStartClick();
    EXPECT_EQ(view.timeLeftCaption, c.shownAtStart);
    ASSERT_TRUE(running());

    int second = 0;
    while (running() && second <= c.actsAtSecond + 1) {
        ++second;
        clock.advanceSeconds(1);
        for (const WallClockEvent& event : c.events) {
            if (event.atSecond == second)
                happen(event);
        }
        controller->TimerTLTimer();
    }
    EXPECT_EQ(power.calls, std::vector<int>{0});
    if (c.countdown) {
        EXPECT_TRUE(second == c.actsAtSecond || second == c.actsAtSecond + 1) << second;
        return;
    }
    EXPECT_EQ(second, c.actsAtSecond);
    EXPECT_EQ(view.clockCaption, c.clockAtAction);
    EXPECT_EQ(view.timeLeftCaption, c.shownAtAction);
}

class TimeZone : public testing::Test, protected CountdownFakes {};

// The clock label stops at the expiry (it shows the moment of the action until a later countdown),
// and a change of the zone leaves it so.
TEST_F(TimeZone, AChangeShowsAtOnceInARunningClockOnly) {
    clock.setZone(LondonLikeZone);
    clock.set(dateTimeValue(at(2027, 6, 15, 13, 0, 0)));
    CountdownController controller(ports());
    clock.setZone(BerlinLikeZone);
    controller.TimeZoneChanged();
    EXPECT_EQ(view.clockCaption, "14:00:00") << "idle";

    view.timePickerRC.setTime(2 * OneSecond);
    controller.ButtonStartClick();
    clock.setZone(LondonLikeZone);
    controller.TimeZoneChanged();
    EXPECT_EQ(view.clockCaption, "13:00:00") << "counting down";

    clock.advanceSeconds(1);
    controller.TimerTLTimer();
    ASSERT_EQ(power.calls, std::vector<int>{0});
    clock.setZone(BerlinLikeZone);
    controller.TimeZoneChanged();
    EXPECT_EQ(view.clockCaption, "13:00:01") << "after the expiry";
}

INSTANTIATE_TEST_SUITE_P(Cases, WallClock, testing::ValuesIn(WallClockCases),
                         [](const testing::TestParamInfo<WallClockCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
