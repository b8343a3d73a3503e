// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// What shows that the machine slept between two ticks of the countdown.
class SleepWatch {
public:
    virtual ~SleepWatch() = default;
    // Milliseconds since an arbitrary start, the time asleep included.
    virtual std::int64_t elapsedMilliseconds() const = 0;
    // Milliseconds spent asleep since that start: it grows only while the machine sleeps.
    virtual std::int64_t asleepMilliseconds() const = 0;
    // What the system announces may not show in the clocks, for a program that was stopped
    // instead: how many sleeps it has announced so far, and whether it announced one whose wake
    // it has not yet announced.
    virtual std::uint64_t announcedSleeps() const = 0;
    virtual bool sleepAnnounced() const = 0;
};
