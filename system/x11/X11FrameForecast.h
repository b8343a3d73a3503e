// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <chrono>
#include <string>

// The frame that the window manager will put around `window`, asked before the window first maps
// (the window manager's _NET_REQUEST_FRAME_EXTENTS, answered with _NET_FRAME_EXTENTS), so that the
// window can be placed within reach from its first appearance instead of being moved once framed.
// The window manager is asked about a stand-in with the window's size and properties, so the
// window's own requests must have reached the server. In the X server's pixels; null when no window
// manager offers the request or none answers within `wait`.
QMargins forecastFrame(const std::string& displayName, unsigned long window,
                       std::chrono::milliseconds wait);
