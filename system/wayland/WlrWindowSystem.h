#pragma once

#include "system/WindowSystem.h"

#include <memory>
#include <string>

// The toplevel windows of a wlroots compositor (sway, labwc, Wayfire, river, Hyprland), native
// and XWayland ones alike, through zwlr_foreign_toplevel_manager_v1; a window is activated on the
// compositor's seat, and Escape goes through zwp_virtual_keyboard_manager_v1. Each search opens a
// connection of its own, which lives until the next search, so that nothing piles up unread for
// the hours between two countdowns; a compositor that has gone gives no windows.
//
// The protocol tells no stacking order. The activated toplevel comes first, then the others in
// the order in which the compositor announces them, which wlroots does newest first.
class WlrWindowSystem : public WindowSystem {
public:
    // A socket name as in WAYLAND_DISPLAY, or a path.
    explicit WlrWindowSystem(std::string displayName);
    ~WlrWindowSystem() override;
    WlrWindowSystem(const WlrWindowSystem&) = delete;
    WlrWindowSystem& operator=(const WlrWindowSystem&) = delete;

    WindowId topWindow() override;
    WindowId nextWindow(WindowId window) override;
    std::string title(WindowId window) override;
    void showNormal(WindowId window) override;
    // True once the toplevel reports itself activated; false when it does not within a second.
    bool bringToFront(WindowId window) override;
    // Only while the toplevel reports itself activated.
    bool pressEscape(WindowId window) override;

private:
    struct Session;

    std::string m_displayName;
    std::unique_ptr<Session> m_session;
};
