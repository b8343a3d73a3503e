// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/PickerModel.h"

#include "core/Exceptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Checks a date and time picker model that keeps day and time of day in one double. Program writes
// through setDate and setTime replace one half of the value and keep the other, and raise no
// event; the user* calls stand for actions in the control and do raise events. RecordingDisplay
// and EventLog attach to a model after it is built and record what it shows and which events it
// raises. Loading stored properties is bracketed by a begin and an end call, between which a write
// does not tick the check box.
constexpr TDateTime Day = 36627.0; // 2000-04-11

// Adds the time to the day, which suits the days from zero up used here. For a negative day the
// time would have to be subtracted, as -3.25 is day -3 at 06:00.
TDateTime at(double day, int hour, int minute, int second = 0) {
    return day + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

// Records what the picker shows, and optionally writes back into it while showing, as a toolkit
// that reports the program's own changes would.
class RecordingDisplay : public PickerDisplay {
public:
    // Attaching shows nothing by itself, so a test sees just what happens afterwards. Model and
    // display refer to each other, so the model must stay where it is once a display is attached.
    explicit RecordingDisplay(DateTimePickerModel& model)
        : m_model(model) {
        model.setDisplay(this);
    }
    void showValue(TDateTime value) override {
        // Recorded before the write-back, so the list keeps the order in which values reached the
        // display.
        shown.push_back(value);
        if (writeBack)
            m_model.setDate(*writeBack);
    }
    void showChecked(bool checked) override { checkedShown.push_back(checked); }

    std::vector<TDateTime> shown;
    std::vector<bool> checkedShown;
    std::optional<TDateTime> writeBack;

private:
    DateTimePickerModel& m_model;
};

// Counts the events and remembers the value each handler saw.
struct EventLog {
    // The handlers capture this log and the model by reference, so neither may be copied or moved
    // away while events can still come. They read the model inside the event and so record the
    // state a program's handler would find.
    explicit EventLog(DateTimePickerModel& model) {
        model.OnChange = [this, &model] {
            changes.push_back({model.Date(), model.Checked()});
        };
        model.OnCloseUp = [this, &model] {
            closeUps.push_back(model.Date());
        };
    }
    std::vector<std::pair<TDateTime, bool>> changes;
    std::vector<TDateTime> closeUps;
};

// Gives a date picker with a check box in a chosen state. The state is set as a stored property,
// and display and log are attached later, so they see nothing of this set-up.
DateTimePickerModel datePicker(TDateTime value, bool checked) {
    DateTimePickerModel picker(dtkDate, true, value);
    picker.beginApplyingStoredProperties();
    picker.setChecked(checked);
    picker.endApplyingStoredProperties();
    return picker;
}

struct WriteCase {
    const char* name;
    TDateTime before;
    bool viaTime; // Time write, else Date write
    TDateTime written;
    TDateTime after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class PickerWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(PickerWrite, MergesWholeDaysAndTimeOfDay) {
    DateTimePickerModel picker(dtkTime, false, GetParam().before);
    if (GetParam().viaTime)
        picker.setTime(GetParam().written);
    else
        picker.setDate(GetParam().written);
    // 1e-9 of a day is about 0.09 ms: enough for the rounding of taking the value apart and
    // joining it again, far too little to hide a wrong second.
    EXPECT_NEAR(picker.Time(), GetParam().after, 1e-9);
    // Both getters return the whole value, not just their own half.
    EXPECT_EQ(picker.Date(), picker.Time());
}

// A Time write uses the absolute fraction of the written value and keeps the old day. 23:30 plus
// an hour is 00:30 on the next day, but the day is dropped, so the picker goes back to 00:30 on
// its own day. On day zero, 5 s minus a minute is -55 s and becomes 55 s. With negative days the
// time is subtracted: -1.25 given the date -3.0 becomes -3.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerWrite,
    testing::Values(
        WriteCase{"DateKeepsTimeOfDay", at(Day, 12, 41), false, at(Day + 5, 3, 0),
                  at(Day + 5, 12, 41)},
        WriteCase{"TimeKeepsWholeDays", at(Day, 12, 41), true, at(Day + 5, 3, 0), at(Day, 3, 0)},
        WriteCase{"HourPastMidnightWrapsInTheDay", at(Day, 23, 30), true,
                  at(Day, 23, 30) + 1.0 / 24, at(Day, 0, 30)},
        WriteCase{"HourBeforeMidnightWrapsInTheDay", at(Day, 0, 30), true,
                  at(Day, 0, 30) - 1.0 / 24, at(Day, 23, 30)},
        WriteCase{"PlusOneDayChangesNothing", at(Day, 9, 0), true, at(Day, 9, 0) + 1.0,
                  at(Day, 9, 0)},
        WriteCase{"DayZeroReflectsBelowMidnight", at(0, 0, 0, 5), true, at(0, 0, 0, 5) - 1.0 / 1440,
                  at(0, 0, 0, 55)},
        WriteCase{"DayZeroHourBelowMidnightChangesNothing", at(0, 0, 30), true,
                  at(0, 0, 30) - 1.0 / 24, at(0, 0, 30)},
        WriteCase{"NegativeDaysSubtractTheTimeOfDay", -1.25, false, -3.0, -3.25},
        WriteCase{"NegativeDaysTimeWrite", -1.25, true, 0.5, -1.5},
        WriteCase{"DateOfOneKeepsTheDuration", at(36597, 0, 10), false, 1.0, at(1, 0, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickerWrite, ZeroIsRefusedWithoutCheckBoxAndUnticksWithOne) {
    DateTimePickerModel plain(dtkTime, false, at(0, 0, 30));
    try {
        plain.setTime(0.0);
        FAIL() << "a merged zero was accepted";
    } catch (const EDateTimeError& error) {
        EXPECT_EQ(error.Message(), "You must be in ShowCheckbox mode to set to this date");
    }
    EXPECT_EQ(plain.Time(), at(0, 0, 30));
    // A Date write merges to zero as well: the 0.3 counts as day 0, and 5.0 has no time of day to
    // add.
    DateTimePickerModel plainMidnight(dtkTime, false, 5.0);
    EXPECT_THROW(plainMidnight.setDate(0.3), EDateTimeError);
    EXPECT_EQ(plainMidnight.Time(), 5.0);

    // The Time write unticks and stores nothing.
    DateTimePickerModel timeBoxed(dtkDate, true, at(0, 0, 30));
    timeBoxed.setTime(0.0);
    EXPECT_FALSE(timeBoxed.Checked());
    EXPECT_EQ(timeBoxed.Date(), at(0, 0, 30));

    // The Date write unticks, then stores the zero, and the store ticks again.
    DateTimePickerModel dateBoxed(dtkDate, true, 5.0);
    RecordingDisplay display(dateBoxed);
    dateBoxed.setDate(0.3);
    EXPECT_EQ(dateBoxed.Date(), 0.0);
    EXPECT_TRUE(dateBoxed.Checked());
    // Checked() being true at the end would not reveal the untick in between; the list proves both
    // steps and their order.
    EXPECT_EQ(display.checkedShown, (std::vector<bool>{false, true}));
}

TEST(PickerWrite, StoreTicksOnlyOnceTheStoredPropertiesAreApplied) {
    DateTimePickerModel picker(dtkDate, true, at(Day, 12, 0));
    picker.beginApplyingStoredProperties();
    picker.setChecked(false);
    picker.setDate(at(Day, 12, 0));
    picker.setTime(at(Day, 13, 0));
    EXPECT_FALSE(picker.Checked()) << "stored Checked false must survive the stored values";
    picker.endApplyingStoredProperties();

    picker.setDate(at(Day + 1, 0, 0));
    EXPECT_TRUE(picker.Checked());
    // The 13:00 was written while the stored properties were being applied, so such writes do
    // change the value and only leave the box alone.
    EXPECT_EQ(picker.Date(), at(Day + 1, 13, 0));
    picker.setChecked(false);
    EXPECT_EQ(picker.Date(), at(Day + 1, 13, 0)) << "unticking keeps the value";
}

TEST(PickerWrite, SameTimeOfDayDoesNothingAtAll) {
    DateTimePickerModel picker = datePicker(at(Day, 8, 0), false);
    RecordingDisplay display(picker);
    // Another day with the same 8:00. Both day numbers lie between 32768 and 65536, where doubles
    // are equally fine, so the fraction 1/3 is rounded alike in both; a much smaller day could
    // give a slightly different fraction.
    picker.setTime(at(Day - 3, 8, 0));
    EXPECT_FALSE(picker.Checked());
    EXPECT_TRUE(display.shown.empty());
}

TEST(PickerWrite, ControlRefusesValuesOutsideItsRange) {
    struct Case {
        const char* name;
        TDateTime value;
    };
    // The two finite values lie one day outside the range: 2958466 is 10000-01-01 and -109206 is
    // 1600-12-31.
    const Case refused[] = {{"NaN", std::numeric_limits<double>::quiet_NaN()},
                            {"Infinity", std::numeric_limits<double>::infinity()},
                            {"MinusInfinity", -std::numeric_limits<double>::infinity()},
                            {"Year10000", 2958466.0},
                            {"Year1600", -109206.0}};
    for (const Case& c : refused) {
        // A new picker for each value, so that the recorded list holds the result of one refusal
        // only.
        DateTimePickerModel picker = datePicker(at(Day, 8, 0), false);
        RecordingDisplay display(picker);
        try {
            picker.setDate(c.value);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const ECommonCalendarError& error) {
            EXPECT_EQ(error.Message(), "Failed to set calendar date or time") << c.name;
        }
        EXPECT_EQ(picker.Date(), at(Day, 8, 0)) << c.name;
        EXPECT_FALSE(picker.Checked()) << c.name;
        EXPECT_EQ(display.shown, std::vector<TDateTime>{at(Day, 8, 0)})
            << c.name << ": a refused Date write shows the previous value again";
    }

    // A Time write keeps the day and so cannot leave the range even on the last day; NaN is what
    // gets it refused.
    DateTimePickerModel picker(dtkTime, false, at(2958465, 8, 0));
    RecordingDisplay display(picker);
    EXPECT_THROW(picker.setTime(std::numeric_limits<double>::quiet_NaN()), ECommonCalendarError);
    EXPECT_TRUE(display.shown.empty()) << "a refused Time write shows nothing";

    // The whole day decides, cut toward zero: -109205.999 still counts as day -109205, and
    // 2958465.99999 as the last day.
    for (TDateTime accepted : {-109205.999, -109205.0, 0.5, 2958465.99999})
        EXPECT_TRUE(DateTimePickerModel::accepts(accepted)) << accepted;
}

TEST(PickerWrite, NestedStoreOnlyRecordsTheValue) {
    DateTimePickerModel picker(dtkDate, false, at(Day, 8, 0));
    RecordingDisplay display(picker);
    display.writeBack = at(Day + 7, 0, 0);
    picker.setDate(at(Day + 1, 0, 0));
    // The write-back arrives while Day + 1 is being shown. It is stored, merged with 8:00, but not
    // shown: showing it would call showValue again, which writes back again, without end.
    EXPECT_EQ(display.shown, std::vector<TDateTime>{at(Day + 1, 8, 0)});
    EXPECT_EQ(picker.Date(), at(Day + 7, 8, 0));
}

TEST(PickerWrite, NoWriteRaisesAnEvent) {
    DateTimePickerModel picker = datePicker(at(Day, 8, 0), false);
    EventLog log(picker);
    picker.setDate(at(Day + 1, 0, 0));
    picker.setTime(at(Day, 9, 0));
    // The Date write above has ticked the box, so this is a real change, and the next line is
    // another.
    picker.setChecked(false);
    picker.setChecked(true);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_TRUE(log.closeUps.empty());
}

TEST(PickerUser, EditAppliesThroughTheKindsWriteAndTicksBeforeOnChange) {
    DateTimePickerModel date = datePicker(at(Day, 8, 0), false);
    EventLog dateLog(date);
    // A date picker takes only the day of the edit: 17:00 is dropped and 8:00 stays. A time
    // picker, below, does the reverse.
    date.userEdit(at(Day + 2, 17, 0));
    ASSERT_EQ(dateLog.changes.size(), 1u);
    EXPECT_EQ(dateLog.changes[0], std::make_pair(at(Day + 2, 8, 0), true));

    DateTimePickerModel time(dtkTime, false, at(Day - 400, 8, 0));
    EventLog timeLog(time);
    time.userEdit(at(Day, 17, 30));
    ASSERT_EQ(timeLog.changes.size(), 1u);
    EXPECT_EQ(timeLog.changes[0].first, at(Day - 400, 17, 30)) << "the old day stays";
}

TEST(PickerUser, UntickRaisesOnChangeAndKeepsTheValue) {
    DateTimePickerModel picker = datePicker(at(Day, 8, 0), true);
    EventLog log(picker);
    // Unlike setChecked(false), the user's untick raises OnChange, and the handler already sees
    // the box cleared.
    picker.userUntick();
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], std::make_pair(at(Day, 8, 0), false));

    picker.userTick();
    ASSERT_EQ(log.changes.size(), 2u);
    EXPECT_EQ(log.changes[1], std::make_pair(at(Day, 8, 0), true));
}

TEST(PickerUser, CalendarPickReachesBothEventsAndTheCloseRestoresThePick) {
    DateTimePickerModel picker = datePicker(at(Day, 8, 0), false);
    EventLog log(picker);
    // Replaces the log's own OnChange handler but leaves its OnCloseUp in place. The entry is
    // added before the write, so it shows what the pick alone produced.
    picker.OnChange = [&picker, &log] {
        log.changes.push_back({picker.Date(), picker.Checked()});
        // This program write raises no further OnChange; otherwise the handler would call itself
        // again and again.
        picker.setDate(
            at(Day + 30, 0, 0)); // a handler writing the picker while the calendar is open
    };

    picker.userOpenCalendar();
    EXPECT_TRUE(picker.calendarOpen());
    picker.userPickDay(at(Day + 3, 23, 59));
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], std::make_pair(at(Day + 3, 8, 0), false))
        << "the pick becomes the value at once, without ticking";

    picker.userCloseCalendar();
    EXPECT_FALSE(picker.calendarOpen());
    EXPECT_EQ(log.changes.size(), 1u) << "closing raises no OnChange";
    // The handler had moved the picker to Day + 30. Closing puts the picked Day + 3 back before
    // OnCloseUp runs, with the original 8:00 and not the 23:59 of the pick.
    EXPECT_EQ(log.closeUps, std::vector<TDateTime>{at(Day + 3, 8, 0)});
    EXPECT_TRUE(picker.Checked());
}

} // namespace
