// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/SystemClock.h"

#include "system/BootTimeAlarm.h"

#include <ctime>

// Reads the system's real-time and boot-time clocks, the milliseconds cut down from nanoseconds,
// and takes zone offsets from the rules the C library holds at the call.
std::int64_t SystemClock::utcMilliseconds() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t SystemClock::utcOffsetAt(std::int64_t utcMilliseconds) const {
    std::int64_t seconds = utcMilliseconds / 1000;
    // Division rounds toward zero, so an instant before 1970 must step down to the second that
    // contains it: -1500 gives -1, remainder -500, hence -2.
    if (utcMilliseconds % 1000 < 0)
        --seconds;
    const auto instant = static_cast<time_t>(seconds);
    tm local{};
    // Fails when the year does not fit tm's int; the offset is then UTC's.
    if (localtime_r(&instant, &local) == nullptr)
        return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::int64_t BootTimeClock::elapsedMilliseconds() const {
    return elapsedNanoseconds() / 1000000;
}

std::int64_t BootTimeClock::elapsedNanoseconds() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::unique_ptr<ElapsedAlarm> BootTimeClock::alarm(std::function<void()> ring) const {
    return BootTimeAlarm::create(std::move(ring));
}
