// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/DateTime.h"

#include "core/Exceptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Checks how clock and calendar fields become day-count doubles, and how such doubles are cut into
// whole days, split into a time of day or written as text. A value counts days and its fraction is
// the time of day, so 0.5 is noon on day zero. The helpers at the top build regional settings and
// expected values, and the two table-driven suites pass them to the text functions. The tests
// share no changing state, so their order does not matter.
TimeSettings twentyFourHour(bool leadingZero, std::string separator = ":") {
    RegionalTimeItems items;
    items.twentyFourHour = true;
    items.leadingZero = leadingZero;
    items.timeSeparator = std::move(separator);
    return TimeSettings::from(items);
}

TimeSettings twelveHour(bool designatorFirst) {
    RegionalTimeItems items;
    items.twentyFourHour = false;
    items.leadingZero = false;
    items.designatorFirst = designatorFirst;
    items.amDesignator = "AM";
    items.pmDesignator = "PM";
    return TimeSettings::from(items);
}

// No item is given, so everything here comes from the fallbacks: a twelve-hour clock with a
// lowercase designator after the time.
const TimeSettings Fallback = TimeSettings::from({});

// Sums the milliseconds first and divides once, so the result is rounded a single time: at(6, 0,
// 0) is 21600000 / 86400000 = 0.25. Adding separately divided parts could differ in the last bit,
// which the exact comparisons would notice.
TDateTime at(int hour, int minute, int second, int millisecond = 0) {
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

TEST(TimeValue, IsTheExactQuotientAndRefusesArgumentsAtTheirLimit) {
    EXPECT_EQ(timeValue(0, 0, 1, 0), 1.0 / 86400.0);
    EXPECT_EQ(timeValue(0, 0, 10, 0), 1.0 / 8640.0);
    EXPECT_EQ(timeValue(0, 1, 0, 0), 1.0 / 1440.0);
    EXPECT_EQ(timeValue(1, 0, 0, 0), 1.0 / 24.0);
    EXPECT_EQ(timeValue(23, 59, 59, 999), 86399999.0 / 86400000.0);
    // Each row has a single field one past its largest accepted value, so a failure points at that
    // field's limit. 24:00:00 is refused too, not taken as the next midnight.
    for (auto [h, m, s, ms] :
         {std::array<int, 4>{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}}) {
        try {
            timeValue(h, m, s, ms);
            // Does not end the test, so the remaining rows still run.
            ADD_FAILURE() << h << ":" << m << ":" << s << "." << ms << " was accepted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), "Invalid argument to time encode");
        }
    }
}

TEST(DateValue, CountsDaysFrom18991230AndRefusesImpossibleDates) {
    EXPECT_EQ(dateValue(1899, 12, 30), 0.0);
    EXPECT_EQ(dateValue(1899, 12, 31), 1.0);
    EXPECT_EQ(dateValue(2000, 1, 1), 36526.0);
    EXPECT_EQ(dateValue(2000, 4, 11), 36627.0);
    EXPECT_EQ(dateValue(1601, 1, 1), -109205.0);
    EXPECT_EQ(dateValue(9999, 12, 31), 2958465.0);
    // 2000 is divisible by 400 and has a 29 February; 1900, refused below, is divisible by 100 but
    // not by 400 and has none.
    EXPECT_EQ(dateValue(2000, 2, 29) + 1, dateValue(2000, 3, 1));
    EXPECT_EQ(dateTimeValue({2026, 12, 22, 6, 0, 0, 500}),
              dateValue(2026, 12, 22) + at(6, 0, 0, 500));
    // Month 13, day 0 and 31 April must not roll over into a neighbouring month, and years outside
    // 1 to 9999 are refused.
    for (auto [y, m, d] : {std::array<int, 3>{1900, 2, 29},
                           {2023, 2, 29},
                           {2000, 13, 1},
                           {2000, 4, 31},
                           {0, 1, 1},
                           {10000, 1, 1},
                           {2000, 1, 0}})
        EXPECT_THROW(dateValue(y, m, d), EConvertError) << y << "-" << m << "-" << d;
}

// Rounding down would give -1 for -0.5 and -2 for -1.5. Cutting toward zero fits the reading of
// negative values used below, where the fraction counts by its absolute size: -1.25 is day -1 at
// 06:00.
TEST(WholeDays, TruncatesTowardZero) {
    EXPECT_EQ(wholeDays(2.999), 2);
    EXPECT_EQ(wholeDays(2.0), 2);
    EXPECT_EQ(wholeDays(1.9999), 1);
    EXPECT_EQ(wholeDays(0.5), 0);
    EXPECT_EQ(wholeDays(-0.5), 0);
    EXPECT_EQ(wholeDays(-1.5), -1);
}

struct TextCase {
    const char* name;
    TDateTime value;
    TimeSettings settings;
    const char* expected;
};

// GoogleTest finds this overload through the type's namespace and uses it in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class LongTimeText : public testing::TestWithParam<TextCase> {};

TEST_P(LongTimeText, ShowsTheTimeOfDayInTheRegionalFormat) {
    EXPECT_EQ(longTimeText(GetParam().value, GetParam().settings), GetParam().expected);
}

// The time is rounded to whole milliseconds first, then the seconds are cut. -0.00001 days is -864
// ms, read as 864 ms, and shows 00:00:00. A value 0.4 ms short of a full day rounds up to 86400000
// ms and wraps to midnight, while 999 ms after noon stays 12:00:00. On a twelve-hour clock hour 0
// is written as 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongTimeText,
    testing::Values(
        TextCase{"FiveSecondsLeadingZero", 5.0 / 86400, twentyFourHour(true), "00:00:05"},
        TextCase{"FiveSecondsNoLeadingZero", 5.0 / 86400, twentyFourHour(false), "0:00:05"},
        TextCase{"FiveSecondsFallback", 5.0 / 86400, Fallback, "12:00:05 am"},
        TextCase{"FiveSecondsDesignatorFirst", 5.0 / 86400, twelveHour(true), "AM 12:00:05"},
        TextCase{"AfternoonTwelveHour", at(13, 7, 9), twelveHour(false), "1:07:09 PM"},
        TextCase{"NoonTwelveHour", at(12, 0, 0), twelveHour(false), "12:00:00 PM"},
        TextCase{"WholeDaysNeverShown", 2.5, twentyFourHour(true), "12:00:00"},
        TextCase{"ZeroLeadingZero", 0.0, twentyFourHour(true), "00:00:00"},
        TextCase{"ZeroNoLeadingZero", 0.0, twentyFourHour(false), "0:00:00"},
        TextCase{"ZeroFallback", 0.0, Fallback, "12:00:00 am"},
        TextCase{"NegativeRoundsTo864Ms", -0.00001, twentyFourHour(true), "00:00:00"},
        TextCase{"NegativeFallback", -0.00001, Fallback, "12:00:00 am"},
        TextCase{"NegativeTimeOfDayIsAbsolute", -1.25, twentyFourHour(true), "06:00:00"},
        TextCase{"SecondsAreCut", at(12, 0, 0, 999), twentyFourHour(true), "12:00:00"},
        TextCase{"HalfAMillisecondBelowADayIsMidnight", 1.0 - 0.4 / 86400000, twentyFourHour(true),
                 "00:00:00"},
        TextCase{"OtherSeparator", at(9, 5, 3), twentyFourHour(true, "."), "09.05.03"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    const char* format;
    TDateTime value;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatDateTime : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTime, FollowsTheFormatElements) {
    // Twelve-hour settings on purpose: "hh" must still give 21 for 21:05, because a designator in
    // the format, not the settings, switches the hours to twelve.
    const TimeSettings settings = twelveHour(false);
    EXPECT_EQ(formatDateTime(GetParam().format, GetParam().value, settings), GetParam().expected);
}

// An hour looks ahead for a designator only as far as the next hour element: in "h h ampm" at
// 15:00 the first h finds none and gives 15, the second finds it and gives 3. A designator already
// passed counts as well, a quoted one does not. "ampm" takes its text from the settings, "am/pm"
// and "a/p" from the format itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDateTime,
    testing::Values(
        FormatCase{"Clock", "hh:nn:ss", at(9, 5, 3), "09:05:03"},
        FormatCase{"ClockIsTwentyFourHour", "hh:nn:ss", at(21, 5, 3), "21:05:03"},
        FormatCase{"ClockCutsMilliseconds", "hh:nn:ss", at(23, 59, 59, 999), "23:59:59"},
        FormatCase{"SingleDigits", "h:n:s", at(9, 5, 3), "9:5:3"},
        FormatCase{"LongRunIsTwoDigits", "hhhh", at(9, 0, 0), "09"},
        FormatCase{"LettersIgnoreCase", "HH:NN:SS", at(9, 5, 3), "09:05:03"},
        FormatCase{"MAfterHourIsMinute", "h:mm", at(9, 5, 3), "9:05"},
        FormatCase{"MWithoutHourIsCopied", "mm", at(9, 5, 3), "mm"},
        FormatCase{"AmpmAfterHourMakesTwelveHours", "h:nn ampm", at(0, 5, 0), "12:05 AM"},
        FormatCase{"AmpmBeforeHourMakesTwelveHours", "ampm h", at(15, 0, 0), "PM 3"},
        FormatCase{"AmSlashPmKeepsCase", "h am/pm", at(15, 0, 0), "3 pm"},
        FormatCase{"ASlashPKeepsCase", "h A/P", at(3, 0, 0), "3 A"},
        FormatCase{"FurtherHourStopsTheScan", "h h ampm", at(15, 0, 0), "15 3 PM"},
        FormatCase{"QuotedAIsNotADesignator", "h 'a/p'", at(15, 0, 0), "15 a/p"},
        FormatCase{"QuotedTextIsCopied", "h\"h:n\"n", at(9, 5, 0), "9h:n5"},
        FormatCase{"OtherCharactersAreCopied", "[hh]", at(9, 5, 0), "[09]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeTime, RoundsToTheNearestMillisecondWithTiesToEven) {
    // 0.5 ms and 1.5 ms are exact halves in binary: they go to 0 and 2.
    EXPECT_EQ(decodeTime(0.5 / 86400000).millisecond, 0);
    EXPECT_EQ(decodeTime(1.5 / 86400000).millisecond, 2);
    EXPECT_EQ(decodeTime(at(12, 0, 0, 999)).millisecond, 999);
    // The largest double below 1 rounds to 86400000 ms, a full day. The parts must wrap to zero;
    // either hour 24 or 23:59:59 would make this sum non-zero.
    const TimeOfDay almostMidnight = decodeTime(std::nextafter(1.0, 0.0));
    EXPECT_EQ(almostMidnight.hour + almostMidnight.minute + almostMidnight.second, 0);
}

TEST(TimeSettings, FallBackItemByItemAndBuildTheLongTimeFormat) {
    EXPECT_EQ(Fallback.timeSeparator, ":");
    EXPECT_EQ(Fallback.amDesignator, "am");
    EXPECT_EQ(Fallback.pmDesignator, "pm");
    // "mm" means minutes here because it follows an hour element; on its own formatDateTime copies
    // it as plain text.
    EXPECT_EQ(Fallback.longTimeFormat, "h:mm:ss AMPM");
    EXPECT_EQ(twentyFourHour(true).longTimeFormat, "hh:mm:ss");
    EXPECT_EQ(twelveHour(true).longTimeFormat, "AMPM h:mm:ss");

    // Only two texts are set, so the AM designator must still come from the fallback while its
    // neighbour keeps the given text.
    RegionalTimeItems items;
    items.timeSeparator = "·x"; // only the first character counts, even when it is multi-byte
    items.pmDesignator = "nachm.";
    const TimeSettings settings = TimeSettings::from(items);
    EXPECT_EQ(settings.timeSeparator, "·");
    EXPECT_EQ(settings.amDesignator, "am");
    EXPECT_EQ(settings.pmDesignator, "nachm.");
}

} // namespace
