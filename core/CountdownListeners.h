// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/CountdownListener.h"

#include <vector>

// Tells each of several listeners of the course of the countdown, in the order they were added.
// It owns none of them; each must last as long as this does.
class CountdownListeners : public CountdownListener {
public:
    void add(CountdownListener& listener) { m_listeners.push_back(&listener); }

    void countdownStarted(const std::string& action, TDateTime moment) override {
        for (CountdownListener* listener : m_listeners)
            listener->countdownStarted(action, moment);
    }
    void countdownTicked(const std::string& action, TDateTime timeLeft) override {
        for (CountdownListener* listener : m_listeners)
            listener->countdownTicked(action, timeLeft);
    }
    void countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) override {
        for (CountdownListener* listener : m_listeners)
            listener->countdownMovedAfterSleep(action, timeLeft);
    }
    void countdownEnded() override {
        for (CountdownListener* listener : m_listeners)
            listener->countdownEnded();
    }

private:
    std::vector<CountdownListener*> m_listeners;
};
