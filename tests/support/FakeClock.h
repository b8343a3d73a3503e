// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Clock.h"
#include "core/ElapsedClock.h"

#include <cmath>
#include <cstdint>

// A time zone whose rules the fake clock knows: an offset from UTC and, where it keeps summer
// time, the European rule: an hour more from 01:00 UTC on the last Sunday of March to 01:00 UTC on
// the last Sunday of October.
struct FakeZone {
    int offsetMinutes = 0;
    bool summerTime = false;
};

inline constexpr FakeZone UtcZone{0, false};
inline constexpr FakeZone BerlinLikeZone{60, true};
inline constexpr FakeZone LondonLikeZone{0, true};

// A wall clock the test sets and moves, in a zone the test chooses and changes.
class FakeClock : public Clock {
public:
    // The wall clock reads `now` in `zone`.
    explicit FakeClock(TDateTime now = 0.0, FakeZone zone = UtcZone)
        : m_zone(zone) {
        set(now);
    }

    std::int64_t utcMilliseconds() const override { return m_utc; }
    std::int64_t utcOffsetAt(std::int64_t utc) const override {
        const std::int64_t standard = std::int64_t{m_zone.offsetMinutes} * 60000;
        return m_zone.summerTime && inSummerTime(utc) ? standard + 3600000 : standard;
    }

    // The wall clock reads `now`, its first occurrence where the zone's clocks go back.
    void set(TDateTime now) { m_utc = instantOf(now); }
    // Real time passes; or, for the wall clock alone, the clock is set forward or back.
    void advanceSeconds(double seconds) { m_utc += std::llround(seconds * 1000.0); }
    // The system's time zone is another from now on.
    void setZone(FakeZone zone) { m_zone = zone; }

private:
    static std::int64_t instantOfDay(int year, int month, int day) {
        return millisecondsSinceUnixEpoch(dateValue(year, month, day));
    }

    // 01:00 UTC on the month's last Sunday.
    static std::int64_t changeIn(int year, int month) {
        const TDateTime last = dateValue(year, month, 31);
        const int weekday = (wholeDays(last) + 6) % 7; // 1899-12-30, day 0, was a Saturday
        return millisecondsSinceUnixEpoch(last - weekday) + 3600000;
    }

    static bool inSummerTime(std::int64_t utc) {
        constexpr double AverageYear = 365.2425 * 86400000.0;
        auto year = static_cast<int>(std::floor(1970 + static_cast<double>(utc) / AverageYear));
        while (instantOfDay(year + 1, 1, 1) <= utc)
            ++year;
        while (instantOfDay(year, 1, 1) > utc)
            --year;
        return changeIn(year, 3) <= utc && utc < changeIn(year, 10);
    }

    FakeZone m_zone;
    std::int64_t m_utc = 0;
};

// An elapsed-time clock the test moves.
class FakeElapsedClock : public ElapsedClock {
public:
    std::int64_t elapsedMilliseconds() const override { return m_elapsed; }
    void advance(std::int64_t milliseconds) { m_elapsed += milliseconds; }

private:
    std::int64_t m_elapsed = 0;
};
