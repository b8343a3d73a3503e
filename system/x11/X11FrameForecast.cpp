// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11FrameForecast.h"

#include "system/x11/X11ErrorTrap.h"
#include "system/x11/X11Property.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A running window manager that says it answers the request: its check window names itself, as
// one that has ended no longer can.
bool offersForecast(Display* display, Atom request) {
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::vector<unsigned long> named = items32(display, root, check, XA_WINDOW);
    if (named.size() != 1) {
        return false;
    }
    std::vector<unsigned long> itself;
    {
        const X11ErrorTrap trap(display);
        itself = items32(display, named.front(), check, XA_WINDOW);
    }
    const std::vector<unsigned long> supported =
        items32(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
    return itself == named &&
           std::find(supported.begin(), supported.end(), request) != supported.end();
}

std::optional<QMargins> extents(Display* display, Window window, Atom name) {
    const std::vector<unsigned long> edges = items32(display, window, name, XA_CARDINAL);
    if (edges.size() != 4) {
        return std::nullopt;
    }
    // left, right, top, bottom
    return QMargins(static_cast<int>(edges[0]), static_cast<int>(edges[2]),
                    static_cast<int>(edges[1]), static_cast<int>(edges[3]));
}

bool awaitEvent(Display* display, SteadyClock::time_point deadline) {
    if (XPending(display) > 0) {
        return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, static_cast<int>(left.count())) > 0 && XPending(display) > 0;
}

// An unmapped window of the same size and properties, which the window manager frames alike. The
// window itself is not asked about: a window manager may answer by configuring the window it is
// asked about as though it were already inside its frame (openbox tells it that it lies at the
// frame's inner corner of the screen, and moves it there when its size breaks its own hints), and
// the toolkit would take that for the place the window was given. The program's id stays off the
// stand-in, so that nothing looking for the program's windows finds it in its short life; it ends
// with the connection.
std::optional<Window> standInFor(Display* display, Window window) {
    const X11ErrorTrap trap(display);
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) == 0) {
        return std::nullopt;
    }
    const Window standIn = XCreateSimpleWindow(display, root, x, y, width, height, border, 0, 0);
    const Atom processId = XInternAtom(display, "_NET_WM_PID", False);
    int count = 0;
    const std::unique_ptr<Atom, int (*)(void*)> names(XListProperties(display, window, &count),
                                                      XFree);
    for (int index = 0; index < count; ++index) {
        const Atom name = names.get()[index];
        const PropertyValue value(display, window, name, AnyPropertyType);
        if (name != processId && value.exists()) {
            XChangeProperty(display, standIn, name, value.type(), value.format(), PropModeReplace,
                            value.bytes(), static_cast<int>(value.items()));
        }
    }
    return standIn;
}

} // namespace

QMargins forecastFrame(const std::string& displayName, unsigned long window,
                       std::chrono::milliseconds wait) {
    const std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()), XCloseDisplay);
    if (!display) {
        return {};
    }
    const Atom request = XInternAtom(display.get(), "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom answer = XInternAtom(display.get(), "_NET_FRAME_EXTENTS", False);
    if (!offersForecast(display.get(), request)) {
        return {};
    }
    const auto deadline = SteadyClock::now() + wait;
    const std::optional<Window> standIn = standInFor(display.get(), window);
    if (!standIn) {
        return {};
    }
    // Selected before asking, so that the answer cannot come unseen in between.
    XSelectInput(display.get(), *standIn, PropertyChangeMask);
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = *standIn;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &ask);
    XFlush(display.get());
    while (awaitEvent(display.get(), deadline)) {
        XEvent event;
        XNextEvent(display.get(), &event);
        if (event.type == PropertyNotify && event.xproperty.atom == answer &&
            event.xproperty.state == PropertyNewValue) {
            return extents(display.get(), *standIn, answer).value_or(QMargins());
        }
    }
    return {};
}
