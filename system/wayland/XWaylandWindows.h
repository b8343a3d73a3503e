// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// The X side of a compositor's XWayland windows, on XWayland's own display. The compositor
// reports an XWayland toplevel active before XWayland has moved the X input focus to its window,
// and a key that XWayland gets meanwhile goes to whichever X window still has the focus, or
// nowhere. The display is opened at the first question and kept as long as the object; where none
// answers, every window counts as native.
class XWaylandWindows {
public:
    // An empty name stands for the DISPLAY of the environment.
    explicit XWaylandWindows(std::string displayName);
    ~XWaylandWindows();
    XWaylandWindows(const XWaylandWindows&) = delete;
    XWaylandWindows& operator=(const XWaylandWindows&) = delete;

    // The shown X client window with exactly this title, the highest first, and of this process
    // where pid is not 0; NoWindow for a native toplevel.
    WindowId windowShowing(const std::string& title, std::uint32_t pid);
    // Whether the X input focus is on the window or inside it.
    bool hasFocus(WindowId window);
    // True once it has the focus; false when it has not got it within the time.
    bool waitForFocus(WindowId window, std::chrono::milliseconds timeout);

private:
    struct Connection;
    Connection* connection();

    std::string m_displayName;
    std::unique_ptr<Connection> m_connection;
};
