// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"

#include <string>

// Hears the course of a countdown, for what accompanies it outside the window: keeping the machine
// awake and warning the user before the action. `action` is the chosen action's name, empty when
// none is chosen; times left are what the window shows.
class CountdownListener {
public:
    virtual ~CountdownListener() = default;
    // A countdown started; the action is due when the local wall clock reads `moment`.
    virtual void countdownStarted(const std::string& action, TDateTime moment) = 0;
    // A tick of the running countdown showed `timeLeft`.
    virtual void countdownTicked(const std::string& action, TDateTime timeLeft) = 0;
    // The action fell due while the machine slept; it was moved to `timeLeft` after the wake.
    virtual void countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) = 0;
    // The countdown is over: cancelled, or expired once the power request has gone out, or
    // expired with a step of the expiry that failed (no action chosen, a request refused at once).
    virtual void countdownEnded() = 0;
};
