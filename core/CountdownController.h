// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Clock.h"
#include "core/CountdownListener.h"
#include "core/CountdownView.h"
#include "core/Ports.h"
#include "core/SleepWatch.h"
#include "core/TimeSettings.h"
#include "core/TimerPort.h"

#include <cstdint>
#include <string>
#include <string_view>

struct CountdownPorts {
    CountdownView& view;
    TimerPort& timers;
    BeepPort& beep;
    AppCloser& closer;
    PowerAction& power;
    const Clock& clock;
    const TimeSettings&
        settings; // the owner refreshes it in place when the desktop's settings change
    std::string applicationTitle;
    CountdownListener* listener = nullptr; // none: nothing accompanies the countdown
    const SleepWatch* sleep = nullptr;     // none: a moment passed asleep is acted on at the wake
};

// The countdown of the main window: the mode switch, Start, the ticks, the clock, Cancel, the
// expiry and the guards of the real-time pickers. Each handler keeps the order of its steps: an
// error half-way leaves the state that the steps before it made.
class CountdownController {
public:
    // Runs the construction steps; the window's controls exist with their stored properties.
    explicit CountdownController(CountdownPorts ports);

    void SpeedButtonRTClick(std::string_view senderName);
    void ButtonStartClick();
    void TimerTLTimer();
    void ButtonCancelClick();
    void NowTimerTimer();
    void CheckBoxOldAppClick();
    void TimePickerRTChange();
    void DatePickerChange();
    // The system's time zone changed: a running clock shows the new zone's time at once, and a
    // clock time's countdown follows the new zone from its next tick.
    void TimeZoneChanged();
    // The power action of the expiry did not go through: the clock runs again, and the error with
    // `message` goes to the default error display.
    void PowerActionFailed(const std::string& message);

    TDateTime FTickStep() const { return m_tickStep; }
    std::int32_t FDaysLeft() const { return m_daysLeft; }

private:
    std::string clockText() const;
    std::string actionName() const;
    void expire();
    void endAccompaniment();
    // The local wall-clock time at which the action is due.
    TDateTime momentOfTheAction() const;
    // Whether the machine slept since the previous tick through the moment of the action; each
    // call starts the watch afresh.
    bool momentPassedAsleep();
    void resetSleepWatch();

    CountdownPorts m_ports;
    TDateTime m_timeLeft = 0.0;
    TDateTime m_tickStep = 0.0;
    std::int32_t m_daysLeft = 0;
    // A clock time's countdown: each tick takes the time left from the wall clock, until `m_moment`
    // (a local time). Else the time left is elapsed time, lowered by a step each tick.
    bool m_onTheWallClock = false;
    TDateTime m_moment = 0.0;
    std::int64_t m_lastTickElapsed = 0;
    std::int64_t m_lastTickAsleep = 0;
    std::uint64_t m_lastTickSleeps = 0;
};
