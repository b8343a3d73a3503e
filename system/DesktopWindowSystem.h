// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

#include <memory>
#include <optional>
#include <string>

// The window system that the application closer searches. Which one is decided once, at the first
// use, by what the compositor named by WAYLAND_DISPLAY advertises, whatever platform this program's
// own window runs on: the X11 search sees XWayland windows only, and a Wayland compositor turns an
// X client's activation into a mere hint. wlroots' toplevel management first, then KDE's window
// management; where neither is offered, or no compositor answers, the X display, which is also
// searched where the Wayland module cannot be opened.
class DesktopWindowSystem : public WindowSystem {
public:
    // The compositor and the X display of the environment.
    DesktopWindowSystem();
    // An empty Wayland name stands for none, an empty X11 name for the environment's DISPLAY. The
    // Wayland window systems come from the module at `waylandModule`, by default the program's
    // own, found at the first use.
    DesktopWindowSystem(std::string waylandDisplay, std::string x11Display,
                        std::optional<std::string> waylandModule = std::nullopt);
    ~DesktopWindowSystem() override;
    DesktopWindowSystem(const DesktopWindowSystem&) = delete;
    DesktopWindowSystem& operator=(const DesktopWindowSystem&) = delete;

    // Where a compositor is named, chooses now: the Wayland window systems come from a module, and
    // one opened only at the first search could be a newer package's than the running program.
    // The X display waits for the first search.
    void prepare();

    WindowId topWindow() override;
    WindowId nextWindow(WindowId window) override;
    std::string title(WindowId window) override;
    void showNormal(WindowId window) override;
    bool bringToFront(WindowId window) override;
    bool pressEscape(WindowId window) override;
    void readAhead() override;

private:
    WindowSystem& chosen();

    std::string m_waylandDisplay;
    std::string m_x11Display;
    std::optional<std::string> m_waylandModule;
    std::unique_ptr<WindowSystem> m_chosen;
};
