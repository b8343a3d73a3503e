#pragma once

#include <X11/Xlib.h>
#include <string>
#include <vector>

// The desktop's windows read over the display's XCB connection: the requests of a step go out
// together and their replies are read afterwards, so that a search costs a few round trips to the
// server instead of several per window. Errors about windows that vanish meanwhile come back with
// the replies and count as a missing property or an empty tree; they never reach Xlib's handler.

// The root's children, highest first, each replaced by the client inside it: the first window in
// a depth-first, top-first walk of its subtree that carries WM_STATE. A top-level window without
// one in its subtree stands for itself.
std::vector<Window> clientWindowsTopFirst(Display* display, Window root, Atom wmState);

// The windows' titles in UTF-8, in the same order: _NET_WM_NAME, else WM_NAME converted from its
// encoding; empty where a window has neither or is gone.
std::vector<std::string> windowTitles(Display* display, const std::vector<Window>& windows,
                                      Atom netWmName, Atom utf8String);
