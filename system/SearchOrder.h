// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

#include <algorithm>
#include <vector>

// The window listed after `window` in a search's order, top first; NoWindow after the last one
// and for a window the list does not hold.
inline WindowId windowAfter(const std::vector<WindowId>& order, WindowId window) {
    const auto found = std::find(order.begin(), order.end(), window);
    if (found == order.end() || found + 1 == order.end())
        return NoWindow;
    return *(found + 1);
}
