// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Keeps the machine from sleeping or going idle while held.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    // Holds one lock, whatever the number of calls; `why` is what the system shows of it.
    virtual void hold(const std::string& why) = 0;
    virtual void release() = 0;
};

// One notification on the desktop, with the action Cancel. Showing it again replaces it.
class ActionNotifier {
public:
    virtual ~ActionNotifier() = default;
    virtual void show(const std::string& summary, const std::string& body) = 0;
    virtual void withdraw() = 0;
};
