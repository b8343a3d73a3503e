#pragma once

#include "core/Clock.h"
#include "core/ElapsedClock.h"

#include <cstdint>

// A wall clock the test sets and moves.
class FakeClock : public Clock {
public:
    explicit FakeClock(TDateTime now = 0.0)
        : m_now(now) {}
    TDateTime now() const override { return m_now; }
    void set(TDateTime now) { m_now = now; }
    void advanceSeconds(double seconds) { m_now += seconds / 86400.0; }

private:
    TDateTime m_now;
};

// An elapsed-time clock the test moves.
class FakeElapsedClock : public ElapsedClock {
public:
    std::int64_t elapsedMilliseconds() const override { return m_elapsed; }
    void advance(std::int64_t milliseconds) { m_elapsed += milliseconds; }

private:
    std::int64_t m_elapsed = 0;
};
