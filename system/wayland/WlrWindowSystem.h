// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/wayland/CompositorWindowSystem.h"

#include <chrono>
#include <memory>
#include <string>

// The toplevel windows of a wlroots compositor (sway, labwc, Wayfire, river, Hyprland), native
// and XWayland ones alike, through zwlr_foreign_toplevel_manager_v1; a window is activated on the
// compositor's seat, and Escape goes through zwp_virtual_keyboard_manager_v1.
//
// The protocol tells no stacking order. The activated toplevel comes first, then the others in
// the order in which the compositor announces them, which wlroots does newest first.
class WlrWindowSystem : public CompositorWindowSystem {
public:
    // A socket name as in WAYLAND_DISPLAY, or a path; the X display of XWayland, empty for the
    // environment's DISPLAY.
    explicit WlrWindowSystem(std::string displayName, std::string x11Display = {},
                             std::chrono::milliseconds focusWait = defaultFocusWait);

private:
    class WlrSession;
    std::unique_ptr<Session> openSession(const std::string& displayName) override;
};
