#pragma once

#include "core/DateTime.h"

// The local wall clock, to the millisecond.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TDateTime now() const = 0;
};
