// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/wayland/CompositorWindowSystem.h"

#include <chrono>
#include <memory>
#include <string>

// The windows of KDE Plasma's KWin, native and XWayland ones alike, through
// org_kde_plasma_window_management, top of the stacking order first; a window is activated through
// it, and Escape goes through org_kde_kwin_fake_input. KWin offers both only to programs whose
// desktop entry asks for them (X-KDE-Wayland-Interfaces).
class KdeWindowSystem : public CompositorWindowSystem {
public:
    // A socket name as in WAYLAND_DISPLAY, or a path; the X display of XWayland, empty for the
    // environment's DISPLAY.
    explicit KdeWindowSystem(std::string displayName, std::string x11Display = {},
                             std::chrono::milliseconds focusWait = defaultFocusWait);

private:
    class KdeSession;
    std::unique_ptr<Session> openSession(const std::string& displayName) override;
};
