// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <X11/Xlib.h>
#include <string>
#include <unordered_map>
#include <vector>
#include <xcb/xcb.h>

// Windows' titles read over the display's XCB connection. A window's names are asked for when it
// is named, and their replies read at the first reading, so that titles asked ahead of a search
// travel to the server with the search's own first requests, and cost no round trip of their own.
// The title is _NET_WM_NAME, else WM_NAME converted from its encoding; empty where a window has
// neither or is gone.
class WindowTitleReads {
public:
    WindowTitleReads(Display* display, Atom netWmName, Atom utf8String);
    // Replies never read are dropped.
    ~WindowTitleReads();
    WindowTitleReads(const WindowTitleReads&) = delete;
    WindowTitleReads& operator=(const WindowTitleReads&) = delete;

    // Both names are asked, or only _NET_WM_NAME for a window that had it at the last reading:
    // should it have lost it since, its WM_NAME is asked as it is read, in a round trip of its
    // own.
    void ask(Window window, bool hadNetName = false);
    // The titles in the same order; windows not asked yet are asked first, all together.
    std::vector<std::string> read(const std::vector<Window>& windows);
    // Whether the title read for this window came from _NET_WM_NAME.
    bool hasNetName(Window window) const;

private:
    struct Asked {
        xcb_get_property_cookie_t netName;
        bool legacyAsked;
        xcb_get_property_cookie_t legacy;
    };
    struct Title {
        std::string text;
        bool fromNetName;
    };

    Display* m_display;
    xcb_connection_t* m_connection;
    xcb_atom_t m_netWmName;
    xcb_atom_t m_utf8String;
    std::unordered_map<Window, Asked> m_asked; // not read yet
    std::unordered_map<Window, Title> m_read;
};

// The windows' titles in the same order, all asked in one round trip.
std::vector<std::string> windowTitles(Display* display, const std::vector<Window>& windows,
                                      Atom netWmName, Atom utf8String);
