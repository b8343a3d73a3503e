// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Ports.h"
#include "core/TimerPort.h"

#include <map>
#include <string>
#include <vector>

// Stands in for the timers, beep, closer and power action behind the countdown's ports, with no
// effect outside the test. The timers only remember their switches, and the others count or record
// calls in public fields that a test reads afterwards. Only the power action also reports back,
// through the listener it was given.
class FakeTimers : public TimerPort {
public:
    bool isEnabled(TimerName timer) const override { return m_enabled.at(timer); }
    void setEnabled(TimerName timer, bool enabled) override { m_enabled[timer] = enabled; }
    // Both timers share the one interval.
    int interval(TimerName) const override { return intervalMs; }

    int intervalMs = 1000;

private:
    // as loaded from the window's layout
    std::map<TimerName, bool> m_enabled{{TimerName::TimerTL, false}, {TimerName::NowTimer, true}};
};

class FakeBeep : public BeepPort {
public:
    void beep() override { ++count; }
    int count = 0;
};

class FakeAppCloser : public AppCloser {
public:
    void CloseOldApp(const std::string& fragment) override { calls.push_back(fragment); }
    // Records the order of the two calls: prepare, close, prepare gives 0 and then 1.
    void prepareForExpiry() override { preparedAfter.push_back(calls.size()); }
    std::vector<std::string> calls;
    std::vector<std::size_t> preparedAfter; // how many closer calls came before each
};

class FakePowerAction : public PowerAction {
public:
    void perform(int actionIndex) override { calls.push_back(actionIndex); }
    void setListener(PowerActionListener* newListener) override { listener = newListener; }
    // As the peer's refusal reaches the program.
    void fail(const std::string& message) {
        // The listener is not owned, so it must still be alive here; with none set the message is
        // dropped.
        if (listener)
            listener->powerActionFailed(message);
    }

    std::vector<int> calls;
    PowerActionListener* listener = nullptr;
};
