// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <X11/Xlib.h>

// Windows come and go at any moment. Xlib's default handler ends the program on an error, such as
// a request about a window that has just been destroyed; within the trap such errors are dropped
// and the request counts as failed.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display)
        : m_display(display)
        , m_previous(XSetErrorHandler(ignore)) {}
    ~X11ErrorTrap() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }

    Display* m_display;
    XErrorHandler m_previous;
};
