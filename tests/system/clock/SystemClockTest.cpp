// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The clock's local time by the C library's rules for Europe/Berlin (Debian's tzdata): the
// readings the clocks skip on 2027-03-28 (02:00 to 03:00) and go through twice on 2027-10-31
// (03:00 back to 02:00).
#include "system/SystemClock.h"

#include "system/TimeZoneWatch.h"

#include <QtGlobal>
#include <ctime>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct ConversionCase {
    const char* name;
    LocalTime local;   // a reading of the local wall clock
    LocalTime utc;     // the instant the clock takes it for
    LocalTime reading; // what the wall clock reads at that instant
};

void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.name;
}

LocalTime at(int year, int month, int day, int hour, int minute, int second) {
    return {year, month, day, hour, minute, second, 0};
}

// Independent of the clock under test: the C library's own conversion of a UTC reading.
std::int64_t utcMilliseconds(const LocalTime& utc) {
    tm fields{};
    fields.tm_year = utc.year - 1900;
    fields.tm_mon = utc.month - 1;
    fields.tm_mday = utc.day;
    fields.tm_hour = utc.hour;
    fields.tm_min = utc.minute;
    fields.tm_sec = utc.second;
    return static_cast<std::int64_t>(timegm(&fields)) * 1000;
}

class BerlinClock : public testing::TestWithParam<ConversionCase> {
protected:
    void SetUp() override {
        qputenv("TZ", "Europe/Berlin");
        rereadTimeZone();
    }
    SystemClock clock;
};

TEST_P(BerlinClock, TakesALocalReadingForItsInstantSkippedOnesAnHourLaterTwiceReadOnesFirst) {
    const ConversionCase& c = GetParam();
    const std::int64_t instant = clock.instantOf(dateTimeValue(c.local));
    EXPECT_EQ(instant, utcMilliseconds(c.utc));
    EXPECT_EQ(clock.localAt(instant), dateTimeValue(c.reading));
}

// clang-format off
const ConversionCase ConversionCases[] = {
//   name                 local reading                 instant (UTC)                  read back
    {"Winter",            at(2027, 1, 15, 12, 0, 0),    at(2027, 1, 15, 11, 0, 0),     at(2027, 1, 15, 12, 0, 0)},
    {"Summer",            at(2027, 7, 15, 12, 0, 0),    at(2027, 7, 15, 10, 0, 0),     at(2027, 7, 15, 12, 0, 0)},
    {"BeforeTheGap",      at(2027, 3, 28, 1, 59, 59),   at(2027, 3, 28, 0, 59, 59),    at(2027, 3, 28, 1, 59, 59)},
    {"GapBegins",         at(2027, 3, 28, 2, 0, 0),     at(2027, 3, 28, 1, 0, 0),      at(2027, 3, 28, 3, 0, 0)},
    {"InTheGap",          at(2027, 3, 28, 2, 30, 0),    at(2027, 3, 28, 1, 30, 0),     at(2027, 3, 28, 3, 30, 0)},
    {"AfterTheGap",       at(2027, 3, 28, 3, 1, 0),     at(2027, 3, 28, 1, 1, 0),      at(2027, 3, 28, 3, 1, 0)},
    {"BeforeTheOverlap",  at(2027, 10, 31, 1, 59, 0),   at(2027, 10, 30, 23, 59, 0),   at(2027, 10, 31, 1, 59, 0)},
    {"OverlapBegins",     at(2027, 10, 31, 2, 0, 0),    at(2027, 10, 31, 0, 0, 0),     at(2027, 10, 31, 2, 0, 0)},
    {"InTheOverlap",      at(2027, 10, 31, 2, 30, 0),   at(2027, 10, 31, 0, 30, 0),    at(2027, 10, 31, 2, 30, 0)},
    {"OverlapEnds",       at(2027, 10, 31, 2, 59, 59),  at(2027, 10, 31, 0, 59, 59),   at(2027, 10, 31, 2, 59, 59)},
    {"AfterTheOverlap",   at(2027, 10, 31, 3, 0, 0),    at(2027, 10, 31, 2, 0, 0),     at(2027, 10, 31, 3, 0, 0)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Readings, BerlinClock, testing::ValuesIn(ConversionCases),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
