#pragma once

#include "core/Clock.h"
#include "core/CountdownPorts.h"
#include "core/CountdownView.h"
#include "core/ElapsedClock.h"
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
};
