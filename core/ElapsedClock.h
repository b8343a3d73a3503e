#pragma once

#include <cstdint>

// Time elapsed since an arbitrary start, in milliseconds, counting the time the machine was
// suspended, so that timers scheduled against it catch up after a suspend.
class ElapsedClock {
public:
    virtual ~ElapsedClock() = default;
    virtual std::int64_t elapsedMilliseconds() const = 0;
};
