// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and prints the milliseconds from just before its start until its first top-level
// window is viewable on the screen, and, HOLD seconds later, the program's resident memory in KiB;
// then ends the program with SIGTERM and waits for it. Windows
// are found through the window manager's client list and told apart by their _NET_WM_PID, and
// watched through X events rather than polled, so that the figure is not a multiple of a polling
// interval.
#include "tests/support/OpenDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kTimeoutMs = 30000;

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A window may vanish between the client list and the next request; that is no error here.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

std::vector<unsigned long> cardinals(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit properties over as an array of long
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data) {
        XFree(data);
    }
    return values;
}

bool isViewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

long residentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HOLD PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const double holdSeconds = std::atof(argv[1]);
    argv += 1;
    Display* display = openDisplayOrExit(argv[0]);
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const Atom windowPid = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, PropertyChangeMask);
    XSync(display, False);

    const double started = monotonicMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    std::set<Window> watched;
    double viewableAt = -1;
    while (viewableAt < 0 && monotonicMs() - started < kTimeoutMs) {
        for (const unsigned long window : cardinals(display, root, clientList, XA_WINDOW)) {
            if (watched.count(window) ||
                cardinals(display, window, windowPid, XA_CARDINAL) !=
                    std::vector<unsigned long>{static_cast<unsigned long>(child)}) {
                continue;
            }
            watched.insert(window);
            XSelectInput(display, window, VisibilityChangeMask | StructureNotifyMask);
            if (isViewable(display, window)) {
                viewableAt = monotonicMs();
            }
        }
        while (viewableAt < 0 && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if ((event.type == VisibilityNotify || event.type == MapNotify) &&
                watched.count(event.xany.window) && isViewable(display, event.xany.window)) {
                viewableAt = monotonicMs();
            }
        }
        if (viewableAt < 0) {
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "%s: %s ended before its window showed\n", argv[0], argv[1]);
                return 1;
            }
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 100);
        }
    }

    long resident = -1;
    if (viewableAt >= 0) {
        usleep(static_cast<useconds_t>(holdSeconds * 1e6));
        resident = residentKib(child);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (viewableAt < 0) {
        std::fprintf(stderr, "%s: no window of %s showed\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%.1f %ld\n", viewableAt - started, resident);
    return 0;
}
