// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The top-level windows of an X display, listed over Xlib's XCB connection, with EWMH requests to
// the window manager when one runs, and Escape through XTest, whose library is opened for the
// first key. The display is opened by openDisplay or at the first search, and kept; where it
// cannot be opened, no window is found and nothing else happens.
class X11WindowSystem : public WindowSystem {
public:
    // The window manager acts on its own time; it normally moves the focus within milliseconds.
    static constexpr std::chrono::milliseconds defaultFocusWait{1000};

    // An empty name stands for the DISPLAY of the environment. A window that has not taken the
    // focus within `focusWait` of being brought to the front gets no key.
    explicit X11WindowSystem(std::string displayName = {},
                             std::chrono::milliseconds focusWait = defaultFocusWait);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    // Opens the display and learns its atoms now, so that a search finds them ready.
    void openDisplay();

    // Takes a fresh list of the windows, in stacking order, with their titles as they are now;
    // nextWindow walks that list and title answers from it.
    WindowId topWindow() override;
    WindowId nextWindow(WindowId window) override;
    std::string title(WindowId window) override;
    void showNormal(WindowId window) override;
    bool bringToFront(WindowId window) override;
    // The server is held for the look at the focus and the key, so that no other client can move
    // the focus in between.
    bool pressEscape(WindowId window) override;
    // A search, whose frames and titles the next one asks together with its list; and XTest opened.
    void readAhead() override;

private:
    struct Connection;
    // Opens the display when it is not open yet; nullptr when it cannot be opened.
    Connection* connection();

    std::string m_displayName;
    std::chrono::milliseconds m_focusWait;
    std::unique_ptr<Connection> m_connection;
    std::vector<WindowId> m_windows;
    std::vector<std::string> m_titles; // of m_windows, in the same order
};
