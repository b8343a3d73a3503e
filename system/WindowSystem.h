// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

// A top-level window of the desktop; 0 stands for none.
using WindowId = std::uint64_t;
constexpr WindowId NoWindow = 0;

// The desktop's top-level windows as the application closer walks them.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The top-level window highest in the stacking order, or NoWindow.
    virtual WindowId topWindow() = 0;
    // The next top-level window below `window`, or NoWindow after the lowest.
    virtual WindowId nextWindow(WindowId window) = 0;
    // The window's title in UTF-8; empty when it has none.
    virtual std::string title(WindowId window) = 0;
    // Shown in its normal size and place: mapped, neither minimised nor maximised.
    virtual void showNormal(WindowId window) = 0;
    // Raised and given the keyboard focus. True once the window, or a window inside it, has the
    // keyboard focus; false when it has not got it within about a second.
    virtual bool bringToFront(WindowId window) = 0;
    // One press and release of Escape, only while the window, or a window inside it, has the
    // keyboard focus; false when it had not, and nothing was pressed.
    virtual bool pressEscape(WindowId window) = 0;
    // A search is due soon: what makes it quicker may be read now.
    virtual void readAhead() {}
};
