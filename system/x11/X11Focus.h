// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <X11/Xlib.h>

// Whether the X input focus is on the window or on a window inside it. Call it within an
// X11ErrorTrap: the windows on the way up may vanish meanwhile.
bool focusIsWithin(Display* display, Window root, Window window);
