// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// What the program reaches beyond its window, each behind a port of its own: the toolkit makes the
// beep, system closes an application and ends the session.

// The default beep.
class BeepPort {
public:
    virtual ~BeepPort() = default;
    virtual void beep() = 0;
};

// Brings the application whose title holds the fragment to the front and presses Escape in it.
class AppCloser {
public:
    virtual ~AppCloser() = default;
    virtual void CloseOldApp(const std::string& fragment) = 0;
    // The closer runs at the next tick if that tick expires the countdown: what its search then
    // needs may be read now, so that less of it stands between the moment and the request.
    virtual void prepareForExpiry() {}
};

// Hears that a request to end the session did not go through: the machine is not going down.
class PowerActionListener {
public:
    virtual ~PowerActionListener() = default;
    // `message` is one line that names the action and the reason its peer gave.
    virtual void powerActionFailed(const std::string& message) = 0;
};

// Ends the session: 0 power off, 1 reboot, 2 log off; any other index requests nothing. Returns at
// once, without waiting for the answer; a failure that comes later, or at once, goes to the
// listener set at that moment.
class PowerAction {
public:
    virtual ~PowerAction() = default;
    virtual void perform(int actionIndex) = 0;
    // nullptr for none. Whoever sets itself unsets itself before it ends.
    virtual void setListener(PowerActionListener* listener) = 0;
};
