// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"
#include "system/wayland/WaylandConnection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XWaylandWindows;

// The windows of a Wayland compositor, native and XWayland ones alike, through a protocol of the
// compositor's own that a subclass speaks. Each search opens a connection of its own, which lives
// until the next search, so that nothing piles up unread for the hours between two countdowns; a
// compositor that has gone gives no windows. Escape is pressed only while the compositor reports
// the window active and, for an XWayland window, once XWayland has also given it the X input
// focus, which comes a moment later.
class CompositorWindowSystem : public WindowSystem {
public:
    // The compositor and XWayland act on their own time, normally within milliseconds.
    static constexpr std::chrono::milliseconds defaultFocusWait{1000};

    ~CompositorWindowSystem() override;
    CompositorWindowSystem(const CompositorWindowSystem&) = delete;
    CompositorWindowSystem& operator=(const CompositorWindowSystem&) = delete;

    WindowId topWindow() final;
    WindowId nextWindow(WindowId window) final;
    std::string title(WindowId window) final;
    void showNormal(WindowId window) final;
    // True once the window reports itself active and, under XWayland, has the X input focus;
    // false when it has not within the focus wait for each.
    bool bringToFront(WindowId window) final;
    bool pressEscape(WindowId window) final;

protected:
    // The compositor answers within milliseconds; this only bounds a hung one.
    static constexpr std::chrono::milliseconds AnswerWait{2000};

    // A window as the compositor last described it.
    struct Toplevel {
        virtual ~Toplevel() = default;
        WindowId id = NoWindow;
        std::string title;
        bool active = false;
        std::uint32_t pid = 0; // 0 where the protocol does not tell it
        bool described = false;
        bool gone = false;
        // The X window showing it, once looked for; NoWindow for a native one.
        std::optional<WindowId> x11Window;
    };

    // One search's connection and the windows the compositor has announced on it.
    class Session {
    public:
        explicit Session(const std::string& displayName)
            : connection(displayName) {}
        virtual ~Session() = default;
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // Top first.
        virtual std::vector<WindowId> searchOrder() const = 0;
        virtual void showNormal(Toplevel& toplevel) = 0;
        virtual void activate(Toplevel& toplevel) = 0;
        // One press and release of Escape into whatever has the keyboard focus; true once the
        // compositor has taken both.
        virtual bool pressEscape() = 0;

        // The window while it exists; nullptr once it has gone or for an id of another search.
        Toplevel* find(WindowId id) const;
        // Adds a window to those announced; its id is its place + 1.
        template <typename T> T& add(std::unique_ptr<T> toplevel) {
            toplevel->id = toplevels.size() + 1;
            return static_cast<T&>(*toplevels.emplace_back(std::move(toplevel)));
        }

        WaylandConnection connection;
        // destroyed before the connection
        std::vector<std::unique_ptr<Toplevel>> toplevels;
    };

    // A socket name as in WAYLAND_DISPLAY, or a path; the X display of XWayland, empty for the
    // environment's DISPLAY.
    CompositorWindowSystem(std::string displayName, std::string x11Display,
                           std::chrono::milliseconds focusWait);

    virtual std::unique_ptr<Session> openSession(const std::string& displayName) = 0;

private:
    Toplevel* find(WindowId window) const;
    bool hasX11Focus(Toplevel& toplevel, std::chrono::milliseconds wait);

    std::string m_displayName;
    std::string m_x11Display;
    std::chrono::milliseconds m_focusWait;
    std::unique_ptr<XWaylandWindows> m_xwayland; // of the last search
    std::unique_ptr<Session> m_session;
    std::vector<WindowId> m_searchOrder;
};
