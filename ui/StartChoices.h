// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"

#include <QString>
#include <optional>

class TTimerForm;

// What a start of the program asks of its window beyond the restored settings: set as the user
// would set it, so that it is what the window saves at exit.
struct StartChoices {
    // A moment of real-time mode: a time of day, today unless a day is given.
    struct Moment {
        std::optional<TDateTime> day; // whole days
        TDateTime timeOfDay = 0.0;
    };

    std::optional<TDateTime> countdown; // a duration within one day
    std::optional<Moment> at;
    std::optional<int> actionIndex;  // 0 power off, 1 reboot, 2 log off
    std::optional<QString> closeApp; // ticks "Close Old APPS" with this title fragment
    bool noCloseApp = false;
    bool start = false; // press Start once the choices are made

    bool empty() const {
        return !countdown && !at && !actionIndex && !closeApp && !noCloseApp && !start;
    }
};

// Sets the window's controls to `choices` through the same handlers that the user's clicks run,
// then presses Start if asked. Runs once the window is shown and its settings are restored.
void applyStartChoices(TTimerForm& form, const StartChoices& choices);
