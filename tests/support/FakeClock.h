// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Clock.h"
#include "core/ElapsedClock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

// An elapsed-time clock the test moves, with alarms of its own: moving it rings, one after another,
// every alarm whose moment it passes, as the machine's alarms would wake the program; a moment
// already passed rings at the next move. An alarm that outlives what armed it still rings.
class AlarmedElapsedClock : public ElapsedClock {
public:
    AlarmedElapsedClock() = default;
    AlarmedElapsedClock(const AlarmedElapsedClock&) = delete;
    AlarmedElapsedClock& operator=(const AlarmedElapsedClock&) = delete;

    std::int64_t elapsedMilliseconds() const override { return m_elapsed; }
    std::unique_ptr<ElapsedAlarm> alarm(std::function<void()> ring) const override {
        return std::make_unique<Alarm>(m_alarms, std::move(ring));
    }

    void advance(std::int64_t milliseconds) {
        m_elapsed += milliseconds;
        const std::int64_t now = elapsedNanoseconds();
        // a ring may arm, stop, make or destroy alarms: each time the first due one is looked for
        // afresh
        for (;;) {
            const auto due = std::find_if(m_alarms.begin(), m_alarms.end(), [now](Alarm* alarm) {
                return alarm->armed && alarm->moment <= now;
            });
            if (due == m_alarms.end())
                return;
            (*due)->armed = false;
            (*due)->ring();
        }
    }

    // The alarms that would still ring.
    int armedAlarms() const {
        return static_cast<int>(std::count_if(m_alarms.begin(), m_alarms.end(),
                                              [](const Alarm* alarm) { return alarm->armed; }));
    }

private:
    struct Alarm : ElapsedAlarm {
        Alarm(std::vector<Alarm*>& all, std::function<void()> ringing)
            : alarms(all)
            , ring(std::move(ringing)) {
            alarms.push_back(this);
        }
        ~Alarm() override { std::erase(alarms, this); }
        Alarm(const Alarm&) = delete;
        Alarm& operator=(const Alarm&) = delete;

        void ringAt(std::int64_t elapsedNanoseconds) override {
            moment = elapsedNanoseconds;
            armed = true;
        }
        void stop() override { armed = false; }

        std::vector<Alarm*>& alarms;
        std::function<void()> ring;
        std::int64_t moment = 0;
        bool armed = false;
    };

    std::int64_t m_elapsed = 0;
    mutable std::vector<Alarm*> m_alarms;
};
