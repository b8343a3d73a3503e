// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11WindowSystem.h"

#include "system/SearchOrder.h"
#include "system/x11/X11ErrorTrap.h"
#include "system/x11/X11Focus.h"
#include "system/x11/X11Property.h"
#include "system/x11/X11WindowList.h"
#include "system/x11/X11WindowTitles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <optional>
#include <poll.h>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds FocusPoll{5};
constexpr milliseconds TimestampWait{1000};

// _NET_WM_STATE actions and the EWMH source indication of a pager, which acts for the user.
constexpr long StateRemove = 0;
constexpr long SourcePager = 2;
// _NET_WM_DESKTOP of a window shown on every desktop
constexpr unsigned long AllDesktops = 0xFFFFFFFF;

enum AtomIndex {
    WmState,
    NetWmName,
    Utf8String,
    NetWmState,
    NetWmStateHidden,
    NetWmStateMaximizedVert,
    NetWmStateMaximizedHorz,
    NetActiveWindow,
    NetSupportingWmCheck,
    NetClientListStacking,
    NetWmDesktop,
    NetCurrentDesktop,
    TimestampProperty,
    AtomCount,
};

constexpr std::array<const char*, AtomCount> AtomNames = {
    "WM_STATE",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_WM_DESKTOP",
    "_NET_CURRENT_DESKTOP",
    "_HALVORA_TIMESTAMP",
};

using FakeKeyEvent = decltype(&XTestFakeKeyEvent);

// XTest's key press on the display, where the server has the extension; nullptr where it has not
// or the library cannot be opened, which one line on standard error then says. The library is
// opened only for a key to press: most runs press none, and it would map libXext as well. It is
// never closed, since libXext keeps hooks on the display that it has seen. Asking for the
// extension through it sets up what its first key would otherwise wait for the server to tell.
FakeKeyEvent openXTest(Display* display) {
    void* library = dlopen("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
    void* query = library != nullptr ? dlsym(library, "XTestQueryExtension") : nullptr;
    void* fakeKey = query != nullptr ? dlsym(library, "XTestFakeKeyEvent") : nullptr;
    if (fakeKey == nullptr) {
        std::fprintf(stderr, "halvora: Escape cannot be pressed: %s\n", dlerror());
        std::fflush(stderr);
        return nullptr;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    const auto queryExtension = reinterpret_cast<decltype(&XTestQueryExtension)>(query);
    if (queryExtension(display, &event, &error, &major, &minor) == 0)
        return nullptr;
    return reinterpret_cast<FakeKeyEvent>(fakeKey);
}

void sendToRoot(Display* display, Window root, Window window, Atom type, std::array<long, 5> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace

struct X11WindowSystem::Connection {
    explicit Connection(Display* openDisplay)
        : display(openDisplay)
        , root(DefaultRootWindow(openDisplay)) {
        XInternAtoms(display, const_cast<char**>(AtomNames.data()), AtomCount, False, atoms.data());
        // A window of our own, never shown, whose property changes tell the server's time.
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        timeWindow = XCreateWindow(display, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                   CopyFromParent, CWEventMask, &attributes);
    }
    ~Connection() {
        XDestroyWindow(display, timeWindow);
        XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Atom atom(AtomIndex index) const { return atoms[index]; }

    // The server's present time: the time stamp of a property change, which a zero-length
    // append makes without changing anything. Window managers may take an activation without a
    // real time for focus stealing and refuse it.
    Time serverTime() {
        XChangeProperty(display, timeWindow, atom(TimestampProperty), XA_STRING, 8, PropModeAppend,
                        nullptr, 0);
        XFlush(display);
        const auto deadline = SteadyClock::now() + TimestampWait;
        XEvent event;
        while (!XCheckTypedWindowEvent(display, timeWindow, PropertyNotify, &event)) {
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now());
            if (left.count() <= 0)
                return CurrentTime;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left.count()));
        }
        return event.xproperty.time;
    }

    // A window manager runs when the root names a check window that names itself.
    bool windowManagerRuns() const {
        const std::optional<Window> check =
            singleItem(display, root, atom(NetSupportingWmCheck), XA_WINDOW);
        return check && singleItem(display, *check, atom(NetSupportingWmCheck), XA_WINDOW) == check;
    }

    // Window managers such as openbox activate a window on another desktop only by marking it
    // as wanting attention; a pager first switches to the window's desktop.
    void switchToDesktopOf(Window window, Time time) const {
        const std::optional<unsigned long> desktop =
            singleItem(display, window, atom(NetWmDesktop), XA_CARDINAL);
        const std::optional<unsigned long> current =
            singleItem(display, root, atom(NetCurrentDesktop), XA_CARDINAL);
        if (!desktop || !current || *desktop == *current || *desktop == AllDesktops)
            return;
        sendToRoot(display, root, root, atom(NetCurrentDesktop),
                   {static_cast<long>(*desktop), static_cast<long>(time), 0, 0, 0});
    }

    bool hasFocus(Window window) const { return focusIsWithin(display, root, window); }

    // XTest's key press, opened at the first call; nullptr where there is none.
    FakeKeyEvent fakeKeyEvent() {
        if (!xTestOpened) {
            fakeKey = openXTest(display);
            xTestOpened = true;
        }
        return fakeKey;
    }

    Display* display;
    Window root;
    std::array<Atom, AtomCount> atoms{};
    bool xTestOpened = false;
    FakeKeyEvent fakeKey = nullptr;
    Window timeWindow = None;
    // What the last search learned: each client's frame, and the windows it found, each with
    // whether its title was its _NET_WM_NAME.
    ClientFrames frames;
    std::vector<std::pair<Window, bool>> found;
};

X11WindowSystem::X11WindowSystem(std::string displayName, milliseconds focusWait)
    : m_displayName(std::move(displayName))
    , m_focusWait(focusWait) {}

X11WindowSystem::~X11WindowSystem() = default;

void X11WindowSystem::openDisplay() {
    connection();
}

X11WindowSystem::Connection* X11WindowSystem::connection() {
    if (!m_connection) {
        Display* display = XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str());
        if (display != nullptr)
            m_connection = std::make_unique<Connection>(display);
    }
    return m_connection.get();
}

WindowId X11WindowSystem::topWindow() {
    m_windows.clear();
    m_titles.clear();
    Connection* c = connection();
    if (c == nullptr)
        return NoWindow;
    // The windows of a desktop mostly stay from one search to the next: the titles of those the
    // last search found are asked together with the list, and only a window new since then costs
    // a round trip more.
    WindowTitleReads titles(c->display, c->atom(NetWmName), c->atom(Utf8String));
    for (const auto& [window, hadNetName] : c->found)
        titles.ask(window, hadNetName);
    // Under a reparenting window manager the root's children are frames, each holding its
    // client. The window manager's list names the clients; without it the frames are searched.
    std::optional<std::vector<Window>> listed =
        listedClientsTopFirst(c->display, c->root, c->atom(NetClientListStacking),
                              c->atom(NetSupportingWmCheck), &c->frames);
    const std::vector<Window> clients =
        listed ? std::move(*listed) : clientWindowsTopFirst(c->display, c->root, c->atom(WmState));
    m_windows.assign(clients.begin(), clients.end());
    m_titles = titles.read(clients);
    c->found.clear();
    for (Window window : clients)
        c->found.emplace_back(window, titles.hasNetName(window));
    return m_windows.empty() ? NoWindow : m_windows.front();
}

void X11WindowSystem::readAhead() {
    topWindow();
    // The key's library is opened and the extension asked for now, rather than at the expiry,
    // which they would make later.
    if (Connection* c = connection())
        c->fakeKeyEvent();
}

WindowId X11WindowSystem::nextWindow(WindowId window) {
    return windowAfter(m_windows, window);
}

std::string X11WindowSystem::title(WindowId window) {
    const auto listed = std::find(m_windows.begin(), m_windows.end(), window);
    if (listed != m_windows.end())
        return m_titles[static_cast<std::size_t>(listed - m_windows.begin())];
    Connection* c = connection();
    if (c == nullptr)
        return {};
    return windowTitles(c->display, {static_cast<Window>(window)}, c->atom(NetWmName),
                        c->atom(Utf8String))
        .front();
}

void X11WindowSystem::showNormal(WindowId window) {
    Connection* c = connection();
    if (c == nullptr)
        return;
    const X11ErrorTrap trap(c->display);
    // Mapping takes a window out of the withdrawn and the iconic state; without a window manager
    // it shows the window.
    XMapWindow(c->display, window);
    sendToRoot(c->display, c->root, window, c->atom(NetWmState),
               {StateRemove, static_cast<long>(c->atom(NetWmStateHidden)), 0, SourcePager, 0});
    sendToRoot(c->display, c->root, window, c->atom(NetWmState),
               {StateRemove, static_cast<long>(c->atom(NetWmStateMaximizedVert)),
                static_cast<long>(c->atom(NetWmStateMaximizedHorz)), SourcePager, 0});
}

bool X11WindowSystem::bringToFront(WindowId window) {
    Connection* c = connection();
    if (c == nullptr)
        return false;
    {
        const X11ErrorTrap trap(c->display);
        const Time now = c->serverTime();
        if (c->windowManagerRuns()) {
            c->switchToDesktopOf(window, now);
            sendToRoot(c->display, c->root, window, c->atom(NetActiveWindow),
                       {SourcePager, static_cast<long>(now), 0, 0, 0});
        } else {
            XRaiseWindow(c->display, window);
            XSetInputFocus(c->display, window, RevertToPointerRoot, now);
        }
    }
    const auto deadline = SteadyClock::now() + m_focusWait;
    const X11ErrorTrap trap(c->display);
    while (!c->hasFocus(window)) {
        if (SteadyClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(FocusPoll);
    }
    return true;
}

bool X11WindowSystem::pressEscape(WindowId window) {
    Connection* c = connection();
    if (c == nullptr)
        return false;
    const FakeKeyEvent fakeKeyEvent = c->fakeKeyEvent();
    if (fakeKeyEvent == nullptr)
        return false;
    const KeyCode escape = XKeysymToKeycode(c->display, XK_Escape);
    if (escape == 0)
        return false;
    const X11ErrorTrap trap(c->display);
    XGrabServer(c->display);
    const bool focused = c->hasFocus(window);
    if (focused) {
        // The release follows at once: a key pressed and never released stays down in the
        // server and repeats into whatever window has the focus.
        fakeKeyEvent(c->display, escape, True, CurrentTime);
        fakeKeyEvent(c->display, escape, False, CurrentTime);
    }
    XUngrabServer(c->display);
    return focused;
}
