// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens COUNT mapped top-level windows with titles, prints "ready" once the server has them, and
// keeps them until it is ended: the crowd a window search must walk.
#include "tests/support/OpenDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s COUNT\n", argv[0]);
        return 2;
    }
    Display* display = openDisplayOrExit(argv[0]);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const int count = std::atoi(argv[1]);
    for (int i = 0; i < count; ++i) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10 * i,
                                                  10 * i, 200, 100, 0, 0, 0xFFFFFF);
        const std::string title = "Bench window " + std::to_string(i);
        XChangeProperty(display, window, netWmName, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.c_str()),
                        static_cast<int>(title.size()));
        XStoreName(display, window, title.c_str());
        XMapWindow(display, window);
    }
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    pause();
    return 0;
}
