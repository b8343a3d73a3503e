// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/CompositorModule.h"

#include "system/wayland/KdeWindowSystem.h"
#include "system/wayland/WaylandConnection.h"
#include "system/wayland/WlrWindowSystem.h"

#include <type_traits>

// Chooses the window system by the globals that the compositor announces on a connection opened
// just for this question. The connection ends with the function; the window system gets the
// display names and not the connection.
extern "C" __attribute__((visibility("default"))) WindowSystem*
halvora_compositor_window_system(const char* waylandDisplay, const char* x11Display) {
    const WaylandConnection compositor(waylandDisplay);
    if (compositor.global("zwlr_foreign_toplevel_manager_v1") != nullptr)
        return new WlrWindowSystem(waylandDisplay, x11Display);
    if (compositor.global("org_kde_plasma_window_management") != nullptr)
        return new KdeWindowSystem(waylandDisplay, x11Display);
    return nullptr;
}

// C linkage keeps the signature out of the symbol's name, so a mismatch would not show at lookup;
// here it stops the build.
static_assert(
    std::is_same_v<decltype(&halvora_compositor_window_system), CompositorWindowSystemFunction>,
    "the entry is what the program calls");
