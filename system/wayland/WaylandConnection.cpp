// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/WaylandConnection.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <wayland-client.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The compositor answers within milliseconds; this only bounds a hung one.
constexpr milliseconds RegistryWait{2000};

// A sync callback fires once, so its proxy is destroyed here; roundtrip destroys it when the wait
// fails.
void markDone(void* data, wl_callback* callback, std::uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener DoneListener = {markDone};

} // namespace

WaylandConnection::WaylandConnection(const std::string& displayName)
    : m_display(wl_display_connect(displayName.c_str())) {
    if (m_display == nullptr)
        return;
    static const wl_registry_listener listener = {announce, withdraw};
    m_registry = wl_display_get_registry(m_display);
    // The registry keeps this address for its events, so the object must stay where it is.
    wl_registry_add_listener(m_registry, &listener, this);
    // The globals are announced before the sync is answered; after a timeout the list may be empty
    // or partial.
    roundtrip(RegistryWait);
}

WaylandConnection::~WaylandConnection() {
    if (m_display == nullptr)
        return;
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

bool WaylandConnection::connected() const {
    return m_display != nullptr && wl_display_get_error(m_display) == 0;
}

const WaylandConnection::Global* WaylandConnection::global(std::string_view interface) const {
    const auto found = std::find_if(m_globals.begin(), m_globals.end(),
                                    [&](const Global& g) { return g.interface == interface; });
    // The pointer leads into m_globals, so a global announced or withdrawn during a later wait can
    // invalidate it.
    return found == m_globals.end() ? nullptr : &*found;
}

void* WaylandConnection::bind(const Global& global, const wl_interface& interface,
                              std::uint32_t ourVersion) {
    // With version 5 advertised and 3 known to the caller, 3 is bound.
    return wl_registry_bind(m_registry, global.name, &interface,
                            std::min(global.version, ourVersion));
}

bool WaylandConnection::dispatchUntil(const std::function<bool()>& condition,
                                      milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (connected()) {
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
        if (condition())
            return true;
        // Another event came in between: handle it first.
        if (wl_display_prepare_read(m_display) != 0)
            continue;
        // EAGAIN means the socket is full: the rest stays buffered for a later flush. Once
        // prepare_read has succeeded, each way out must read or cancel.
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return false;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now());
        pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
        // A negative timeout would let poll block without end, so a passed deadline skips it; 0.6
        // ms left is cast to 0 and counts as passed.
        const int ready = left.count() > 0 ? poll(&socket, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(m_display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        // This only queues the events; their handlers run in dispatch_pending on the next turn,
        // before the condition is tested again.
        if (wl_display_read_events(m_display) < 0)
            return false;
    }
    return false;
}

bool WaylandConnection::roundtrip(milliseconds timeout) {
    if (!connected())
        return false;
    bool done = false;
    wl_callback* callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &DoneListener, &done);
    const bool answered = dispatchUntil([&done] { return done; }, timeout);
    // Unanswered, it goes now: a late answer is then dropped instead of writing to `done`.
    if (!answered)
        wl_callback_destroy(callback);
    return answered;
}

void WaylandConnection::announce(void* data, wl_registry*, std::uint32_t name,
                                 const char* interface, std::uint32_t version) {
    static_cast<WaylandConnection*>(data)->m_globals.push_back({name, interface, version});
}

void WaylandConnection::withdraw(void* data, wl_registry*, std::uint32_t name) {
    auto& globals = static_cast<WaylandConnection*>(data)->m_globals;
    std::erase_if(globals, [name](const Global& g) { return g.name == name; });
}
