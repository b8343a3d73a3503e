// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/CountdownController.h"
#include "core/DateTime.h"
#include "core/TimeSettings.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeCountdownPorts.h"
#include "tests/support/FakeCountdownView.h"
#include "tests/support/FakeTimeSource.h"

#include <cstdint>

// A time of day as a date-time value, for the pickers and the clock.
inline TDateTime clockTime(int hour, int minute, int second) {
    return timeValue(static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                     static_cast<std::uint16_t>(second), 0);
}

// The day on which the clock of the core tests stands.
inline const TDateTime Today = dateValue(2026, 12, 22);

// Everything the countdown controller reaches through its ports, as fakes: the window's view, the
// timers, the beep, the closer, the power action, a clock at 10:00 today and a 24-hour clock with
// leading zeros for the texts. A fixture derives from it and makes its controller from ports().
struct CountdownFakes {
    CountdownPorts ports() {
        return CountdownPorts{view, timers, beep, closer, power, clock, settings, "Halvora"};
    }

    FakeCountdownView view;
    FakeTimers timers;
    FakeBeep beep;
    FakeAppCloser closer;
    FakePowerAction power;
    FakeClock clock{Today + clockTime(10, 0, 0)};
    TimeSettings settings = TimeSettings::from(twentyFourHourItems());
};
