// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;

// A connection of our own to a Wayland compositor, beside any that the toolkit has, with the
// globals the compositor advertises. Every wait has a time limit: a compositor that hangs or goes
// away ends the wait, never the program.
class WaylandConnection {
public:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

    // A socket name as in WAYLAND_DISPLAY, or a path. connected() tells whether it worked.
    explicit WaylandConnection(const std::string& displayName);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // False when there is no compositor or the connection has broken.
    bool connected() const;
    wl_display* display() const { return m_display; }

    // The first advertised global of the interface; nullptr when the compositor has none.
    const Global* global(std::string_view interface) const;
    // The global bound at the highest version both sides know; a proxy of the interface.
    void* bind(const Global& global, const wl_interface& interface, std::uint32_t ourVersion);

    // Handles events until the condition holds; false when the time ran out or the connection
    // broke first.
    bool dispatchUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Waits until the compositor has handled every request sent so far and its answers are in.
    bool roundtrip(std::chrono::milliseconds timeout);

private:
    static void announce(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void withdraw(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    std::vector<Global> m_globals;
};
