#pragma once

#include "core/Clock.h"
#include "core/ElapsedClock.h"

// The local wall clock of this machine, to the millisecond.
class SystemClock : public Clock {
public:
    TDateTime now() const override;
};

// CLOCK_BOOTTIME: monotonic, and it goes on counting while the machine is suspended. Its alarms
// wake the program at the moment itself.
class BootTimeClock : public ElapsedClock {
public:
    std::int64_t elapsedMilliseconds() const override;
    std::int64_t elapsedNanoseconds() const override;
    std::unique_ptr<ElapsedAlarm> alarm(std::function<void()> ring) const override;
};
