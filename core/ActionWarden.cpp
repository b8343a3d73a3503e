// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/ActionWarden.h"

#include "core/NumberTexts.h"

#include <cmath>

namespace {

// The time left as a tick shows it may lie a rounding below or above the whole second.
constexpr TDateTime HalfSecond = OneSecond / 2;

std::string actionOrCountdown(const std::string& action) {
    return action.empty() ? std::string("The countdown") : action;
}

std::string secondsText(TDateTime timeLeft) {
    // Rounds to the nearest second, since a time held as a fraction of a day can fall just short:
    // 59.9999 seconds reads as 60, where truncation would give 59.
    const auto seconds = static_cast<std::int32_t>(std::lround(timeLeft / OneSecond));
    return decimalText(seconds) + (seconds == 1 ? " second" : " seconds");
}

} // namespace

ActionWarden::ActionWarden(SleepInhibitor& inhibitor, ActionNotifier& notifier, const Clock& clock,
                           const TimeSettings& settings, std::string summary, TDateTime lead)
    : m_inhibitor(inhibitor)
    , m_notifier(notifier)
    , m_clock(clock)
    , m_settings(settings)
    , m_summary(std::move(summary))
    , m_lead(lead) {}

// Ends a countdown still running, so the inhibitor and the notifier must outlive this object.
ActionWarden::~ActionWarden() {
    countdownEnded();
}

void ActionWarden::countdownStarted(const std::string& action, TDateTime moment) {
    m_running = true;
    m_warned = false;
    std::string why =
        actionOrCountdown(action) + " at " + formatDateTime("hh:nn", moment, m_settings);
    // Counts midnights, not spans of 24 hours: at 23:50, a moment at 00:10 is "in 1 day".
    const std::int32_t days = wholeDays(moment) - wholeDays(m_clock.now());
    if (days > 0)
        why += " in " + decimalText(days) + (days == 1 ? " day" : " days");
    m_inhibitor.hold(why);
}

void ActionWarden::countdownTicked(const std::string& action, TDateTime timeLeft) {
    // One warning per countdown: with a lead of 60 seconds, a tick at 60.4 warns and one at 60.6
    // waits.
    if (!m_running || m_warned || timeLeft > m_lead + HalfSecond)
        return;
    m_warned = true;
    m_notifier.show(m_summary, actionOrCountdown(action) + " in " + secondsText(timeLeft) +
                                   ", at " + momentText(timeLeft) + ".");
}

void ActionWarden::countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) {
    if (!m_running)
        return;
    // This notice counts as the warning, so later ticks don't replace it and countdownEnded()
    // withdraws it.
    m_warned = true;
    m_notifier.show(m_summary, actionOrCountdown(action) +
                                   " was due while the computer was asleep. It now happens in " +
                                   secondsText(timeLeft) + ", at " + momentText(timeLeft) + ".");
}

void ActionWarden::countdownEnded() {
    // Cancel reports an end even when no countdown runs.
    if (!m_running)
        return;
    m_running = false;
    if (m_warned)
        m_notifier.withdraw();
    m_warned = false;
    m_inhibitor.release();
}

std::string ActionWarden::momentText(TDateTime timeLeft) const {
    // Real time is added before the zone's offset: 30 minutes from 01:45, with clocks skipping
    // from 02:00 to 03:00, reads 03:15.
    return formatDateTime("hh:nn:ss", m_clock.localAfter(timeLeft), m_settings);
}
