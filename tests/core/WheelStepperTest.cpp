// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/WheelStepper.h"

#include "core/CountdownController.h"
#include "core/Exceptions.h"
#include "tests/support/CountdownFakes.h"
#include "tests/support/FakeWheelStepView.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t Toward = -120; // the wheel turned toward the user: later
constexpr std::int32_t Away = 120;    // away from the user: earlier

// Points of the form's client area in the stored layout: the middle of each picker, and a point
// over the time-left label.
constexpr TPoint OverDatePicker{156, 28};
constexpr TPoint OverTimePickerRT{156, 60};
constexpr TPoint OverTimePickerRC{156, 116};
constexpr TPoint OverTimeLeft{500, 60};

std::string shiftName(TShiftState shift) {
    static const std::pair<TShiftStateElement, const char*> Names[] = {
        {ssShift, "Shift"}, {ssAlt, "Alt"},     {ssCtrl, "Ctrl"},
        {ssLeft, "Left"},   {ssRight, "Right"}, {ssMiddle, "Middle"}};
    std::string name;
    for (const auto& [element, text] : Names) {
        if (shift.contains(element))
            name += (name.empty() ? "" : "_") + std::string(text);
    }
    return name.empty() ? "Nothing" : name;
}

std::string deltaName(std::int32_t delta) {
    if (delta == 0)
        return "Zero";
    return (delta < 0 ? "Minus" : "Plus") + std::to_string(delta < 0 ? -delta : delta);
}

// The window after its construction: the countdown controller has set the pickers, and the date
// picker's OnChange is DatePickerChange, as the window binds it.
class WheelStepping : public testing::Test, protected CountdownFakes {
protected:
    WheelStepping() {
        view.datePicker.OnChange = [this] {
            controller.DatePickerChange();
        };
        view.timePickerRC.setTime(clockTime(0, 10, 0));
    }

    // One entry of the handler with the pointer at a point of the form's client area.
    void entry(TPoint client, std::int32_t delta = Toward, TShiftState shift = {}) {
        bool handled = false;
        stepper.FormMouseWheel(
            shift, delta, TPoint{places.origin.X + client.X, places.origin.Y + client.Y}, handled);
        EXPECT_FALSE(handled);
    }

    // The two entries after construction that take no effect, so that the next one does.
    void skipFirstEntries() {
        const TDateTime before = view.timePickerRC.Time();
        entry(OverTimePickerRC);
        entry(OverTimePickerRC);
        EXPECT_EQ(view.timePickerRC.Time(), before);
        EXPECT_EQ(stepper.FWheelCount(), 3);
    }

    std::string shown(const DateTimePickerModel& picker) const {
        return formatDateTime("hh:nn:ss", picker.Time(), settings);
    }

    CountdownController controller{ports()};
    FakeWheelStepView places;
    WheelStepper stepper{view, places};
};

TEST_F(WheelStepping, ConstructionLeavesTheCounterAtOneAndNoStep) {
    EXPECT_EQ(stepper.FWheelCount(), 1);
    EXPECT_EQ(stepper.FWheelStep(), 0.0);
}

// How many entries each notch makes (the windows from the focused control up to the form), and
// the seconds that TimePickerRC has gained after each notch since the window was created.
struct PhaseCase {
    int entriesPerNotch;
    std::vector<int> secondsAfterNotch;
};

void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.entriesPerNotch << " entries per notch";
}

class CounterPhase : public WheelStepping, public testing::WithParamInterface<PhaseCase> {};

TEST_P(CounterPhase, OnlyTheThirdAndEveryFurtherOddEntryTakesEffect) {
    const TDateTime day = wholeDayPart(view.timePickerRC.Time());
    int entries = 0;
    for (std::size_t notch = 0; notch < GetParam().secondsAfterNotch.size(); ++notch) {
        for (int i = 0; i < GetParam().entriesPerNotch; ++i) {
            entry(OverTimePickerRC);
            ++entries;
            const std::int32_t count = stepper.FWheelCount();
            EXPECT_TRUE(count == 2 || count == 3) << "after entry " << entries << ": " << count;
            // The time step first, then the day step of the date picker, on every entry that
            // takes effect; nothing before the first.
            EXPECT_EQ(stepper.FWheelStep(), entries >= 3 ? OneDay : 0.0) << "entry " << entries;
        }
        const int seconds = GetParam().secondsAfterNotch[notch];
        EXPECT_EQ(shown(view.timePickerRC),
                  formatDateTime("hh:nn:ss", clockTime(0, 10, seconds), settings))
            << "after notch " << notch + 1;
    }
    EXPECT_EQ(wholeDayPart(view.timePickerRC.Time()), day);
}

INSTANTIATE_TEST_SUITE_P(EntriesPerNotch, CounterPhase,
                         testing::Values(PhaseCase{1, {0, 0, 1, 1, 2, 2, 3}},
                                         PhaseCase{2, {0, 1, 2, 3, 4}},
                                         PhaseCase{3, {1, 2, 4, 5, 7, 8}}),
                         [](const testing::TestParamInfo<PhaseCase>& info) {
                             return std::to_string(info.param.entriesPerNotch) + "PerNotch";
                         });

// The held keys and buttons, and what TimePickerRC at 00:10:00 shows after one step toward the
// user. The date picker moves by a day whatever is held.
struct StepCase {
    TShiftState shift;
    const char* shownAfter;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << shiftName(c.shift);
}

class StepTable : public WheelStepping, public testing::WithParamInterface<StepCase> {};

TEST_P(StepTable, TheLastTestThatHoldsChoosesTheTimeStepAndTheDateAlwaysMovesADay) {
    skipFirstEntries();
    entry(OverTimePickerRC, Toward, GetParam().shift);
    EXPECT_EQ(shown(view.timePickerRC), GetParam().shownAfter);

    const TDateTime date = view.datePicker.Date();
    entry(OverDatePicker, Toward, GetParam().shift);
    entry(OverDatePicker, Toward, GetParam().shift);
    EXPECT_EQ(view.datePicker.Date(), date + OneDay);
    EXPECT_EQ(shown(view.timePickerRC), GetParam().shownAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Shift, StepTable,
    testing::Values(StepCase{{}, "00:10:01"}, StepCase{{ssShift}, "00:10:01"},
                    StepCase{{ssLeft}, "00:10:01"}, StepCase{{ssRight}, "00:10:01"},
                    StepCase{{ssMiddle}, "00:10:10"}, StepCase{{ssAlt}, "00:11:00"},
                    StepCase{{ssAlt, ssMiddle}, "00:11:00"}, StepCase{{ssCtrl}, "01:10:00"},
                    StepCase{{ssCtrl, ssAlt}, "01:10:00"}, StepCase{{ssCtrl, ssShift}, "01:10:00"},
                    StepCase{{ssCtrl, ssMiddle}, "01:10:00"},
                    StepCase{{ssShift, ssAlt, ssCtrl, ssMiddle}, "01:10:00"}),
    [](const testing::TestParamInfo<StepCase>& info) { return shiftName(info.param.shift); });

// Only the sign of the delta counts, and zero counts as away from the user.
struct DirectionCase {
    std::int32_t delta;
    const char* shownAfter;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.delta;
}

class Direction : public WheelStepping, public testing::WithParamInterface<DirectionCase> {};

TEST_P(Direction, TowardTheUserIsLaterAndAnyOtherDeltaEarlierByOneStep) {
    skipFirstEntries();
    entry(OverTimePickerRC, GetParam().delta);
    EXPECT_EQ(shown(view.timePickerRC), GetParam().shownAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Deltas, Direction,
    testing::Values(DirectionCase{-120, "00:10:01"}, DirectionCase{-1, "00:10:01"},
                    DirectionCase{-240, "00:10:01"}, DirectionCase{0, "00:09:59"},
                    DirectionCase{1, "00:09:59"}, DirectionCase{120, "00:09:59"},
                    DirectionCase{240, "00:09:59"}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return deltaName(info.param.delta); });

// A point of the form's client area in the stored layout, and the picker that steps there, if any.
struct HitCase {
    TPoint client;
    std::optional<PickerName> steps;
};

std::string hitName(const HitCase& c) {
    return "X" + std::to_string(c.client.X) + "_Y" + std::to_string(c.client.Y);
}

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << hitName(c);
}

std::vector<HitCase> hitCases() {
    std::vector<HitCase> cases{
        {{64, 16}, PickerName::DatePicker},
        {{249, 40}, PickerName::DatePicker},
        {{250, 40}, std::nullopt},
        {{63, 16}, std::nullopt},
        {{64, 15}, std::nullopt},
        {{64, 48}, PickerName::TimePickerRT},
        {{249, 72}, PickerName::TimePickerRT},
        {{150, 73}, std::nullopt},
        {{64, 104}, PickerName::TimePickerRC},
        {{249, 128}, PickerName::TimePickerRC},
        {{250, 128}, std::nullopt},
        {{150, 129}, std::nullopt},
        {OverTimeLeft, std::nullopt},
    };
    // The gap between DatePicker and TimePickerRT.
    for (std::int32_t y = 41; y <= 47; ++y)
        cases.push_back({{150, y}, std::nullopt});
    return cases;
}

class HitTest : public WheelStepping, public testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, BothBoundsAreInclusiveAndOneEntryMovesAtMostOnePicker) {
    skipFirstEntries();
    const TDateTime date = view.datePicker.Date();
    const std::string rt = shown(view.timePickerRT);
    const std::string rc = shown(view.timePickerRC);

    entry(GetParam().client);

    const std::optional<PickerName> steps = GetParam().steps;
    EXPECT_EQ(view.datePicker.Date(), steps == PickerName::DatePicker ? date + OneDay : date);
    EXPECT_EQ(shown(view.timePickerRT) != rt, steps == PickerName::TimePickerRT);
    EXPECT_EQ(shown(view.timePickerRC) != rc, steps == PickerName::TimePickerRC);
    EXPECT_EQ(stepper.FWheelCount(), 2) << "the entry took effect, over a picker or not";
}

INSTANTIATE_TEST_SUITE_P(StoredLayout, HitTest, testing::ValuesIn(hitCases()),
                         [](const testing::TestParamInfo<HitCase>& info) {
                             return hitName(info.param);
                         });

TEST_F(WheelStepping, TheHitTestUsesTheCurrentPlacesAndTheFormsPlaceOnTheScreen) {
    places.origin = TPoint{-40, 600};
    places.places[ControlName::GroupBoxRC] = TControlBounds{18, 66, 160, 34};
    places.places[ControlName::TimePickerRC] = TControlBounds{28, 11, 127, 17};
    skipFirstEntries();
    entry(TPoint{18 + 28 + 127, 66 + 11 + 17});
    EXPECT_EQ(shown(view.timePickerRC), "00:10:01");
    entry(OverTimePickerRC);
    entry(TPoint{18 + 28 + 128, 66 + 11 + 17});
    EXPECT_EQ(shown(view.timePickerRC), "00:10:01") << "one pixel right of the tested area";
}

// A time picker keeps its day: a step across midnight wraps within it.
struct WrapCase {
    PickerName picker;
    TDateTime startTime;
    TShiftState shift;
    std::int32_t delta;
    const char* shownAfter;
};

std::string wrapName(const WrapCase& c) {
    return std::string(c.picker == PickerName::TimePickerRT ? "TimePickerRT" : "TimePickerRC") +
           "_" + shiftName(c.shift) + (c.delta < 0 ? "_Toward" : "_Away") + "_To_" +
           std::string(c.shownAfter).replace(2, 1, "").replace(4, 1, "");
}

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << wrapName(c);
}

class Wrap : public WheelStepping, public testing::WithParamInterface<WrapCase> {};

TEST_P(Wrap, AStepAcrossMidnightStaysOnTheSameDay) {
    DateTimePickerModel& picker = view.picker(GetParam().picker);
    picker.setTime(GetParam().startTime);
    const TDateTime day = wholeDayPart(picker.Time());
    skipFirstEntries();
    entry(GetParam().picker == PickerName::TimePickerRT ? OverTimePickerRT : OverTimePickerRC,
          GetParam().delta, GetParam().shift);
    EXPECT_EQ(shown(picker), GetParam().shownAfter);
    EXPECT_EQ(wholeDayPart(picker.Time()), day);
}

INSTANTIATE_TEST_SUITE_P(
    Midnight, Wrap,
    testing::Values(
        WrapCase{PickerName::TimePickerRT, clockTime(23, 59, 30), {ssAlt}, Toward, "00:00:30"},
        WrapCase{PickerName::TimePickerRT, clockTime(0, 30, 0), {ssCtrl}, Away, "23:30:00"},
        WrapCase{PickerName::TimePickerRC, clockTime(23, 59, 59), {}, Toward, "00:00:00"},
        WrapCase{PickerName::TimePickerRC, clockTime(0, 0, 0), {}, Away, "23:59:59"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return wrapName(info.param); });

TEST_F(WheelStepping, AnUntickedDatePickerTakesTheTimeBranchAndDoesNotMove) {
    view.datePicker.setChecked(false);
    const TDateTime date = view.datePicker.Date();
    const TDateTime rt = view.timePickerRT.Time();
    skipFirstEntries();
    entry(OverDatePicker, Toward);
    entry(OverDatePicker, Toward);
    entry(OverDatePicker, Away);
    EXPECT_EQ(stepper.FWheelCount(), 2) << "two entries took effect";
    EXPECT_EQ(view.datePicker.Date(), date);
    EXPECT_FALSE(view.datePicker.Checked());
    EXPECT_EQ(view.timePickerRT.Time(), rt) << "DatePickerChange did not run";
    EXPECT_EQ(beep.count, 0);
}

// The ticked date picker moves by a day and DatePickerChange runs after it: a moment before now
// is brought back to today with a beep, and TimePickerRT takes the picker's day.
struct DayCase {
    const char* name;
    int startDay;  // from today
    int clockHour; // the picker shows 12:41
    std::int32_t delta;
    int endDay;
    int beeps;
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.name;
}

class DateStep : public WheelStepping, public testing::WithParamInterface<DayCase> {};

TEST_P(DateStep, TheTickedDatePickerMovesADayAndItsChangeHandlerRuns) {
    view.datePicker.setDate(Today + GetParam().startDay);
    const double timeOfDay = timeOfDayPart(view.datePicker.Date());
    const double rtTimeOfDay = timeOfDayPart(view.timePickerRT.Time());
    clock.set(Today + clockTime(GetParam().clockHour, 0, 0));
    skipFirstEntries();

    entry(OverDatePicker, GetParam().delta);

    EXPECT_EQ(wholeDayPart(view.datePicker.Date()), Today + GetParam().endDay);
    EXPECT_EQ(timeOfDayPart(view.datePicker.Date()), timeOfDay);
    EXPECT_TRUE(view.datePicker.Checked());
    EXPECT_EQ(beep.count, GetParam().beeps);
    EXPECT_EQ(wholeDayPart(view.timePickerRT.Time()), Today + GetParam().endDay);
    EXPECT_EQ(timeOfDayPart(view.timePickerRT.Time()), rtTimeOfDay);
}

INSTANTIATE_TEST_SUITE_P(
    Days, DateStep,
    testing::Values(DayCase{"TodayTowardTheUserIsTomorrow", 0, 10, Toward, 1, 0},
                    DayCase{"TomorrowAwayIsTodayStillAhead", 1, 10, Away, 0, 0},
                    DayCase{"TomorrowAwayIsTodayAlreadyPast", 1, 14, Away, 0, 1},
                    DayCase{"TodayAwayIsYesterdayBroughtBack", 0, 10, Away, 0, 1}),
    [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// An error from a setter or from the change handler leaves the handler at once: the counter is
// neither reset nor counted up, the step keeps the value it had, and the next entry takes effect.
struct FailureCase {
    const char* name;
    std::function<void(FakeCountdownView&)> arrange;
    TPoint pointer;
    TShiftState shift;
    std::int32_t delta;
    const char* message;
    TDateTime stepAfter;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failure : public WheelStepping, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, AnErrorLeavesTheEntryWithTheCounterAtThreeAndTheStepAsItWas) {
    GetParam().arrange(view);
    const TDateTime rt = view.timePickerRT.Time();
    skipFirstEntries();
    try {
        entry(GetParam().pointer, GetParam().delta, GetParam().shift);
        FAIL() << "the entry went through";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), GetParam().message);
    }
    EXPECT_EQ(stepper.FWheelCount(), 3);
    EXPECT_EQ(stepper.FWheelStep(), GetParam().stepAfter);
    EXPECT_EQ(view.timePickerRT.Time(), rt) << "DatePickerChange did not run";
    EXPECT_EQ(beep.count, 0);

    const std::string rc = shown(view.timePickerRC);
    entry(OverTimePickerRC, Toward);
    EXPECT_NE(shown(view.timePickerRC), rc) << "the next entry takes effect as well";
    EXPECT_EQ(stepper.FWheelCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Failure,
    testing::Values(
        // Only an edited settings file gives a time picker the whole-day part 0.
        FailureCase{"TimeSetterOnDayZero",
                    [](FakeCountdownView& v) {
                        v.timePickerRC.setDate(0.0);
                        v.timePickerRC.setTime(clockTime(0, 1, 0));
                    },
                    OverTimePickerRC,
                    {ssAlt},
                    Away,
                    "You must be in ShowCheckbox mode to set to this date",
                    OneMinute},
        FailureCase{"DateSetterPastTheLastDay",
                    [](FakeCountdownView& v) { v.datePicker.setDate(dateValue(9999, 12, 31)); },
                    OverDatePicker,
                    {ssCtrl},
                    Toward,
                    "Failed to set calendar date or time",
                    OneDay},
        FailureCase{"ChangeHandler",
                    [](FakeCountdownView& v) {
                        v.datePicker.OnChange = [] {
                            throw EConvertError("Invalid argument to time encode");
                        };
                    },
                    OverDatePicker,
                    {},
                    Toward,
                    "Invalid argument to time encode",
                    OneDay}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
