// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11Focus.h"

#include <optional>

namespace {

std::optional<Window> parentOf(Display* display, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    if (children != nullptr)
        XFree(children);
    return parent;
}

} // namespace

bool focusIsWithin(Display* display, Window root, Window window) {
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    // None and PointerRoot are no windows
    for (std::optional<Window> w = focus; w && *w != None && *w != PointerRoot && *w != root;
         w = parentOf(display, *w))
        if (*w == window)
            return true;
    return false;
}
