// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <X11/Xlib.h>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The length to ask for when reading a whole window property, in units of 32 bits, as Xlib and
// xcb both count: more than any property read here holds.
constexpr std::uint32_t WholeProperty = 0x1FFFFFFF;

// The desktop's windows read over the display's XCB connection: the requests of a step go out
// together and their replies are read afterwards, so that a search costs a few round trips to the
// server instead of several per window. Errors about windows that vanish meanwhile come back with
// the replies and count as a missing property or an empty tree; they never reach Xlib's handler.

// The root's children, highest first, each replaced by the client inside it: the first window in
// a depth-first, top-first walk of its subtree that carries WM_STATE. A top-level window without
// one in its subtree stands for itself.
std::vector<Window> clientWindowsTopFirst(Display* display, Window root, Atom wmState);

// The same list from the window manager's own list of the windows it manages,
// _NET_CLIENT_LIST_STACKING, in two round trips however many windows there are (one more for each
// level a frame nests its client deeper than its child): the root's children, highest first, each
// frame replaced by the listed client inside it, and every other child, never shown or never
// managed, standing for itself. Asks one request of each client and none of the frames.
// std::nullopt when no window manager runs that keeps the list (its check window,
// _NET_SUPPORTING_WM_CHECK, names itself).
// With `remembered`, what one search learns saves the next its climbs: each client's frame, while
// that frame is still one of the root's children, and the check window, read in the first round.
struct ClientFrames {
    Window check = None;
    std::unordered_map<Window, Window> frameOf; // of each client found
};
std::optional<std::vector<Window>> listedClientsTopFirst(Display* display, Window root,
                                                         Atom clientListStacking,
                                                         Atom supportingWmCheck,
                                                         ClientFrames* remembered = nullptr);
