// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

enum class TimerName { TimerTL, NowTimer };

// The two timers of the main window.
class TimerPort {
public:
    virtual ~TimerPort() = default;
    virtual bool isEnabled(TimerName timer) const = 0;
    virtual void setEnabled(TimerName timer, bool enabled) = 0;
    virtual int interval(TimerName timer) const = 0; // milliseconds
};
