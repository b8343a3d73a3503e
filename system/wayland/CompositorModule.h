// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

// The entry of the Wayland module, the one symbol it exports, looked up by this name once the
// program has opened the module: a new window system for the compositor that `waylandDisplay`
// names (a socket name as in WAYLAND_DISPLAY, or a path), with XWayland's windows on
// `x11Display` (empty for the environment's DISPLAY). wlroots' toplevel management where the
// compositor offers it, else KDE's window management; nullptr where it offers neither or does not
// answer. The caller owns it.
constexpr const char* CompositorWindowSystemEntry = "halvora_compositor_window_system";
using CompositorWindowSystemFunction = WindowSystem* (*)(const char* waylandDisplay,
                                                         const char* x11Display);
