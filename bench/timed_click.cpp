// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Clicks the left mouse button at a point of a window (client coordinates) through XTest and prints
// the wall-clock moment, in seconds since the epoch, at which the X server had taken the release:
// the moment a push button acts on.
#include "tests/support/OpenDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW-ID X Y\n", argv[0]);
        return 2;
    }
    Display* display = openDisplayOrExit(argv[0]);
    const Window window = std::strtoul(argv[1], nullptr, 0);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), std::atoi(argv[2]),
                               std::atoi(argv[3]), &rootX, &rootY, &child)) {
        std::fprintf(stderr, "%s: no such window\n", argv[0]);
        return 1;
    }
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    usleep(50000); // let the button see the pointer arrive before it is pressed
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    timespec released{};
    clock_gettime(CLOCK_REALTIME, &released);
    XCloseDisplay(display);
    std::printf("%lld.%06ld\n", static_cast<long long>(released.tv_sec), released.tv_nsec / 1000);
    return 0;
}
