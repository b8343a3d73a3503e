// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Wakes the program once at a moment of an ElapsedClock.
class ElapsedAlarm {
public:
    virtual ~ElapsedAlarm() = default;
    // Rings once when the clock reaches the moment, at once when it already has; replaces any
    // moment set before.
    virtual void ringAt(std::int64_t elapsedNanoseconds) = 0;
    virtual void stop() = 0;
};

// Time elapsed since an arbitrary start, counting the time the machine was suspended, so that
// timers scheduled against it catch up after a suspend.
class ElapsedClock {
public:
    virtual ~ElapsedClock() = default;
    virtual std::int64_t elapsedMilliseconds() const = 0;
    // The same to the nanosecond, where the clock is that fine.
    virtual std::int64_t elapsedNanoseconds() const { return elapsedMilliseconds() * 1000000; }
    // An alarm of the clock's own that calls `ring` on the caller's thread; nullptr where the
    // clock has none, and the event loop's timers must serve.
    virtual std::unique_ptr<ElapsedAlarm> alarm(std::function<void()> /*ring*/) const {
        return nullptr;
    }
};
