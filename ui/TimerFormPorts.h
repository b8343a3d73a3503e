// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWardenPorts.h"
#include "core/Clock.h"
#include "core/CountdownView.h"
#include "core/ElapsedClock.h"
#include "core/Ports.h"
#include "core/SleepWatch.h"
#include "core/TimeSettings.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

// The application closer writes its findings into the window, so the window makes it once the
// window exists.
using AppCloserFactory = std::function<std::unique_ptr<AppCloser>(CountdownView& view)>;

// What the main window reaches beyond itself. Everything referenced outlives the window.
struct TimerFormPorts {
    const Clock& clock;
    const ElapsedClock& elapsed; // schedules TimerTL and NowTimer
    BeepPort& beep;
    PowerAction& power;
    AppCloserFactory makeCloser;
    const TimeSettings& timeSettings; // refreshed in place when the desktop's settings change
    std::string applicationTitle;
    QString settingsDirectory; // where the settings file lives
    // Around a countdown: the lock that keeps the machine awake and the warning before the action;
    // without both, neither. Without the sleep watch, a moment passed asleep is acted on at once.
    SleepInhibitor* inhibitor = nullptr;
    ActionNotifier* notifier = nullptr;
    const SleepWatch* sleep = nullptr;
};
