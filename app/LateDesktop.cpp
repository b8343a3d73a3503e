// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/LateDesktop.h"

#include <utility>

LateDesktop::LateDesktop(Connect connect)
    : m_connect(std::move(connect)) {}

void LateDesktop::connect() const {
    reach();
}

const DesktopReach& LateDesktop::reach() const {
    if (!m_reach) {
        m_reach = m_connect();
        m_reach->power->setListener(m_powerListener);
    }
    return *m_reach;
}

void LateDesktop::perform(int actionIndex) {
    reach().power->perform(actionIndex);
}

void LateDesktop::setListener(PowerActionListener* listener) {
    m_powerListener = listener;
    if (m_reach) {
        m_reach->power->setListener(listener);
    }
}

void LateDesktop::hold(const std::string& why) {
    reach().inhibitor->hold(why);
}

// What was never connected holds nothing to end: the program's end connects nothing.
void LateDesktop::release() {
    if (m_reach) {
        m_reach->inhibitor->release();
    }
}

void LateDesktop::show(const std::string& summary, const std::string& body) {
    reach().notifier->show(summary, body);
}

void LateDesktop::withdraw() {
    if (m_reach) {
        m_reach->notifier->withdraw();
    }
}

std::int64_t LateDesktop::elapsedMilliseconds() const {
    return reach().sleep->elapsedMilliseconds();
}

std::int64_t LateDesktop::asleepMilliseconds() const {
    return reach().sleep->asleepMilliseconds();
}

std::uint64_t LateDesktop::announcedSleeps() const {
    return reach().sleep->announcedSleeps();
}

bool LateDesktop::sleepAnnounced() const {
    return reach().sleep->sleepAnnounced();
}

void LateDesktop::countdownStarted(const std::string& action, TDateTime moment) {
    for (CountdownListener* listener : reach().listeners) {
        listener->countdownStarted(action, moment);
    }
}

void LateDesktop::countdownTicked(const std::string& action, TDateTime timeLeft) {
    for (CountdownListener* listener : reach().listeners) {
        listener->countdownTicked(action, timeLeft);
    }
}

void LateDesktop::countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) {
    for (CountdownListener* listener : reach().listeners) {
        listener->countdownMovedAfterSleep(action, timeLeft);
    }
}

void LateDesktop::countdownEnded() {
    if (!m_reach) {
        return;
    }
    for (CountdownListener* listener : m_reach->listeners) {
        listener->countdownEnded();
    }
}
