// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Clock.h"
#include "core/ElapsedClock.h"

// This machine's real-time clock and time zone: CLOCK_REALTIME, and the C library's local time,
// whose rules the time zone watch has it read again when the zone changes.
class SystemClock : public Clock {
public:
    std::int64_t utcMilliseconds() const override;
    std::int64_t utcOffsetAt(std::int64_t utcMilliseconds) const override;
};

// CLOCK_BOOTTIME: monotonic, and it goes on counting while the machine is suspended. Its alarms
// wake the program at the moment itself.
class BootTimeClock : public ElapsedClock {
public:
    std::int64_t elapsedMilliseconds() const override;
    std::int64_t elapsedNanoseconds() const override;
    std::unique_ptr<ElapsedAlarm> alarm(std::function<void()> ring) const override;
};
