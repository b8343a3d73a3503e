#pragma once

#include "core/Clock.h"
#include "core/ElapsedClock.h"

// The local wall clock of this machine, to the millisecond.
class SystemClock : public Clock {
public:
    TDateTime now() const override;
};

// CLOCK_BOOTTIME: monotonic, and it goes on counting while the machine is suspended.
class BootTimeClock : public ElapsedClock {
public:
    std::int64_t elapsedMilliseconds() const override;
};
