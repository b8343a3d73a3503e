// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

// The display that DISPLAY names, for the small X11 helper programs of the tests and benchmarks;
// without one, the helper says so under its name and exits with status 1.
inline Display* openDisplayOrExit(const char* program) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display\n", program);
        std::exit(1);
    }
    return display;
}
