// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWardenPorts.h"
#include "core/Clock.h"
#include "core/CountdownListener.h"
#include "core/TimeSettings.h"

#include <string>

// Keeps the machine awake from Start to the end of the countdown, and warns the user `lead` before
// the action (at once when less is left), or at once when the action fell due while the machine
// slept, in a notification whose Cancel cancels the countdown. Whatever it holds or shows it gives
// up when the countdown ends and when it is destroyed with the window.
class ActionWarden : public CountdownListener {
public:
    ActionWarden(SleepInhibitor& inhibitor, ActionNotifier& notifier, const Clock& clock,
                 const TimeSettings& settings, std::string summary, TDateTime lead);
    ~ActionWarden() override;

    void countdownStarted(const std::string& action, TDateTime moment) override;
    void countdownTicked(const std::string& action, TDateTime timeLeft) override;
    void countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) override;
    void countdownEnded() override;

private:
    std::string momentText(TDateTime timeLeft) const;

    SleepInhibitor& m_inhibitor;
    ActionNotifier& m_notifier;
    const Clock& m_clock;
    const TimeSettings& m_settings;
    std::string m_summary;
    TDateTime m_lead;
    bool m_running = false;
    bool m_warned = false;
};
