// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/XWaylandWindows.h"

#include "system/x11/X11ErrorTrap.h"
#include "system/x11/X11Focus.h"
#include "system/x11/X11Property.h"
#include "system/x11/X11WindowList.h"
#include "system/x11/X11WindowTitles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <array>
#include <optional>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds FocusPoll{5};

enum AtomIndex { WmState, NetWmName, Utf8String, NetWmPid, NetClientListStacking, NetWmCheck };

constexpr std::array<const char*, 6> AtomNames = {
    "WM_STATE",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_PID",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_SUPPORTING_WM_CHECK",
};

bool isShown(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

} // namespace

struct XWaylandWindows::Connection {
    explicit Connection(Display* openDisplay)
        : display(openDisplay)
        , root(DefaultRootWindow(openDisplay)) {
        XInternAtoms(display, const_cast<char**>(AtomNames.data()), AtomNames.size(), False,
                     atoms.data());
    }
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display;
    Window root;
    std::array<Atom, AtomNames.size()> atoms{};
};

XWaylandWindows::XWaylandWindows(std::string displayName)
    : m_displayName(std::move(displayName)) {}

XWaylandWindows::~XWaylandWindows() = default;

XWaylandWindows::Connection* XWaylandWindows::connection() {
    if (!m_connection) {
        Display* display = XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str());
        if (display != nullptr)
            m_connection = std::make_unique<Connection>(display);
    }
    return m_connection.get();
}

WindowId XWaylandWindows::windowShowing(const std::string& title, std::uint32_t pid) {
    Connection* c = connection();
    if (c == nullptr || title.empty())
        return NoWindow;
    const auto& atoms = c->atoms;
    std::optional<std::vector<Window>> listed =
        listedClientsTopFirst(c->display, c->root, atoms[NetClientListStacking], atoms[NetWmCheck]);
    const std::vector<Window> clients =
        listed ? std::move(*listed) : clientWindowsTopFirst(c->display, c->root, atoms[WmState]);
    const std::vector<std::string> titles =
        windowTitles(c->display, clients, atoms[NetWmName], atoms[Utf8String]);
    const X11ErrorTrap trap(c->display);
    for (std::size_t i = 0; i < clients.size(); ++i)
        if (titles[i] == title && isShown(c->display, clients[i]) &&
            (pid == 0 || singleItem(c->display, clients[i], atoms[NetWmPid], XA_CARDINAL) == pid))
            return clients[i];
    return NoWindow;
}

bool XWaylandWindows::hasFocus(WindowId window) {
    Connection* c = connection();
    if (c == nullptr)
        return false;
    const X11ErrorTrap trap(c->display);
    return focusIsWithin(c->display, c->root, window);
}

bool XWaylandWindows::waitForFocus(WindowId window, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (!hasFocus(window)) {
        if (SteadyClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(FocusPoll);
    }
    return true;
}
