// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct xcb_connection_t;

// The frame that the window manager will put around a window, asked before the window first maps
// (the window manager's _NET_REQUEST_FRAME_EXTENTS, answered with _NET_FRAME_EXTENTS), so that the
// window can be placed within reach from its first appearance instead of being moved once framed.
// Asked when made and read later, so that the program prepares the window's first show while the
// window manager answers: connecting, asking and awaiting the answer take place on a thread of
// their own. In the X server's pixels.
class FrameForecast {
public:
    // Asks about a stand-in with the window's size and properties as the server has them now, so
    // the window's own requests must have reached the server. The answer is waited for no longer
    // than `wait` from now.
    FrameForecast(const std::string& displayName, unsigned long window,
                  std::chrono::milliseconds wait);
    ~FrameForecast();
    FrameForecast(const FrameForecast&) = delete;
    FrameForecast& operator=(const FrameForecast&) = delete;

    // The window manager's answer, waited for; null when no window manager offers the request or
    // none has answered by the time given.
    QMargins frame();

private:
    struct ConnectionClose {
        void operator()(xcb_connection_t* connection) const;
    };

    void ask(const std::string& displayName, std::uint32_t window);
    QMargins awaitAnswer();

    std::unique_ptr<xcb_connection_t, ConnectionClose> m_connection;
    std::chrono::steady_clock::time_point m_deadline;
    std::uint32_t m_standIn = 0;
    std::uint32_t m_extents = 0;
    QMargins m_frame;
    // Last: it starts once everything it writes exists.
    std::thread m_asking;
};
