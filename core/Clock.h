// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"

#include <cstdint>

// The system's wall clock and its time zone. The clock counts real time, and may be set forward or
// back while the program runs; the zone's rules, which may change too, turn its instants into the
// local time. The local time is what the window shows and the user chooses; the program's own
// timers count elapsed time instead (ElapsedClock).
class Clock {
public:
    virtual ~Clock() = default;
    // The real-time clock: milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcMilliseconds() const = 0;
    // How far the local time is ahead of UTC at an instant of that clock, in milliseconds, by the
    // rules of the system's time zone as they are now.
    virtual std::int64_t utcOffsetAt(std::int64_t utcMilliseconds) const = 0;

    // The local wall clock, to the millisecond.
    TDateTime now() const;
    // The real time from now until the local wall clock reads `localMoment`, in days: both taken
    // as instants by the zone's current rules, so that a daylight-saving change between them
    // counts. Negative once the moment has passed.
    TDateTime untilLocal(TDateTime localMoment) const;
    // What the local wall clock reads `duration` of real time from now.
    TDateTime localAfter(TDateTime duration) const;

    // The instant at which the local wall clock reads `localMoment`. A reading that the clocks go
    // through twice, where they are set back, is its first occurrence. A reading that they skip,
    // where they are set forward, is the instant as far after the change as the reading lies after
    // the last one before it: 02:30 in a gap from 02:00 to 03:00 is 03:30.
    std::int64_t instantOf(TDateTime localMoment) const;
    // The local reading at an instant.
    TDateTime localAt(std::int64_t utcMilliseconds) const;
};
