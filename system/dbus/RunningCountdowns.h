// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QString>
#include <vector>

// What one running instance of the program offers on the session bus (CountdownService).
struct RunningCountdown {
    QString service;
    bool counting = false;
    QString action;
    QString moment;
    qlonglong secondsLeft = 0;

    // "PowerOff at 2027-01-02 23:30:00, in 00:29:59", or "idle".
    QString text() const;
};

// Every instance that runs on this bus, oldest process first. An instance that does not answer
// within a second is left out.
std::vector<RunningCountdown> runningCountdowns(const QDBusConnection& sessionBus);

// Cancels the instance's countdown as its window's Cancel does; false when it no longer counted,
// did not answer, or refused.
bool cancelCountdown(const QDBusConnection& sessionBus, const RunningCountdown& instance);
