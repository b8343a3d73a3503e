#pragma once

#include "system/WindowSystem.h"

#include <memory>
#include <string>

// The windows of KDE Plasma's KWin, native and XWayland ones alike, through
// org_kde_plasma_window_management, top of the stacking order first; a window is activated through
// it, and Escape goes through org_kde_kwin_fake_input. KWin offers both only to programs whose
// desktop entry asks for them (X-KDE-Wayland-Interfaces). Each search opens a connection of its
// own, which lives until the next search; a compositor that has gone gives no windows.
class KdeWindowSystem : public WindowSystem {
public:
    // A socket name as in WAYLAND_DISPLAY, or a path.
    explicit KdeWindowSystem(std::string displayName);
    ~KdeWindowSystem() override;
    KdeWindowSystem(const KdeWindowSystem&) = delete;
    KdeWindowSystem& operator=(const KdeWindowSystem&) = delete;

    WindowId topWindow() override;
    WindowId nextWindow(WindowId window) override;
    std::string title(WindowId window) override;
    void showNormal(WindowId window) override;
    // True once the window reports itself active; false when it does not within a second.
    bool bringToFront(WindowId window) override;
    // Only while the window reports itself active.
    bool pressEscape(WindowId window) override;

private:
    struct Session;

    std::string m_displayName;
    std::unique_ptr<Session> m_session;
};
