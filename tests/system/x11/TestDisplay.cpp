// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/x11/TestDisplay.h"

#include "tests/support/SetUpRetry.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// Runs a private X server, with openbox on it if wanted, and inspects and changes its windows over
// one connection of its own. Starting goes from server to connection to window manager, and
// stopping takes them down in the opposite order, so a start can be repeated from nothing. The
// queries wait for the server's answer, while the changes are either synced, and so processed on
// return, or only flushed, which leaves the caller to wait for their effect.
constexpr int StartTimeoutMilliseconds = 10000;

int printError(Display* display, XErrorEvent* error) {
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    // Xlib ignores the value; what matters is that the handler returns, since the default one
    // exits the process.
    return 0;
}

} // namespace

void reportXErrors() {
    XSetErrorHandler(printError);
}

XvfbServer::XvfbServer(const std::vector<std::string>& extraArguments) {
    int pipe[2];
    // Close-on-exec keeps the pipe's own ends out of started programs; Xvfb gets the write end as
    // descriptor 3.
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    // Without -noreset the server resets when its last client leaves, and drops the connections
    // that arrive meanwhile.
    std::vector<std::string> command = {"Xvfb", "-displayfd", "3", "-noreset"};
    command.insert(command.end(), extraArguments.begin(), extraArguments.end());
    command.insert(command.end(), {"-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ChildOptions options;
    options.descriptor3 = pipe[1];
    m_process = std::make_unique<ChildProcess>(command, options);
    // With this copy still open, the read below would not see end of file if Xvfb died, and would
    // wait out the whole timeout.
    close(pipe[1]);
    // Xvfb writes the display number it chose once it accepts connections.
    const std::string number = readLine(pipe[0], StartTimeoutMilliseconds);
    close(pipe[0]);
    // Empty covers both a server that ended early and one that stayed silent.
    if (number.empty())
        throw DidNotStart("Xvfb did not report a display within its start-up time");
    // A reported 7 becomes the display name ":7".
    m_name = ":" + number;
}

TestDisplay::TestDisplay(bool withWindowManager) {
    startRetryingOnce([&] { start(withWindowManager); }, [&] { stop(); });
}

TestDisplay::~TestDisplay() {
    stop();
}

void TestDisplay::start(bool withWindowManager) {
    m_server = std::make_unique<XvfbServer>();
    m_connection = XOpenDisplay(name().c_str());
    if (m_connection == nullptr)
        throw std::runtime_error("cannot connect to Xvfb on " + name());
    if (!withWindowManager)
        return;
    ChildOptions options;
    options.environment = {{"DISPLAY", name()}};
    m_windowManager = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable", "--config-file",
                                 HALVORA_OPENBOX_CONFIG},
        options);
    // openbox names its check window before it manages windows; a window mapped in between
    // stays unmanaged. Ready is when a probe window of ours gets managed.
    const bool ready = waitUntil(
        [&] {
            // Each round needs a new probe, because one mapped too early would not be picked up
            // however long the wait.
            const Window probe = XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection),
                                                     0, 0, 10, 10, 0, 0, 0);
            XMapWindow(m_connection, probe);
            XSync(m_connection, False);
            // 200 ms for each probe leaves room for roughly 50 of them within the 10000 ms of the
            // outer wait.
            const bool managed = waitUntil([&] { return wmState(probe).has_value(); },
                                           std::chrono::milliseconds(200));
            XDestroyWindow(m_connection, probe);
            XSync(m_connection, False);
            return managed;
        },
        std::chrono::milliseconds(StartTimeoutMilliseconds));
    if (!ready)
        throw DidNotStart(std::string("openbox, which ") +
                          (m_windowManager->running() ? "still runs" : "has ended") +
                          ", did not manage a window within its start-up time");
}

void TestDisplay::stop() {
    // The clients go before the server: closing a connection whose server has gone is a fatal I/O
    // error in Xlib, which ends the process by default.
    m_windowManager.reset();
    if (m_connection != nullptr)
        XCloseDisplay(m_connection);
    // Cleared so that stop can run again, from the destructor or after a start that got only part
    // of the way.
    m_connection = nullptr;
    m_server.reset();
}

unsigned long TestDisplay::atom(const char* name) const {
    // False creates the atom if the server does not know it yet, so a name that nobody has used
    // still gives a valid atom to compare with.
    return XInternAtom(m_connection, name, False);
}

WindowId TestDisplay::focus() const {
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(m_connection, &focus, &revertTo);
    return focus;
}

void TestDisplay::giveFocus(WindowId window) const {
    // If the window later stops being viewable, the focus reverts to PointerRoot.
    XSetInputFocus(m_connection, window, RevertToPointerRoot, CurrentTime);
    XSync(m_connection, False);
}

void TestDisplay::movePointer(int x, int y) const {
    // With no source window the move is unconditional, and with the root as destination x and y
    // are screen coordinates.
    XWarpPointer(m_connection, None, DefaultRootWindow(m_connection), 0, 0, 0, 0, x, y);
    XSync(m_connection, False);
}

bool TestDisplay::isViewable(WindowId window) const {
    XWindowAttributes attributes{};
    // The call gives 0 for a window that is gone. IsViewable also requires mapped ancestors, so a
    // mapped window inside an unmapped frame does not count.
    return XGetWindowAttributes(m_connection, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

std::optional<long> TestDisplay::wmState(WindowId window) const {
    const std::vector<unsigned long> state = property(window, atom("WM_STATE"));
    if (state.empty())
        return std::nullopt;
    // The state is the first item of WM_STATE; the icon window that follows it is not used.
    return static_cast<long>(state.front());
}

bool TestDisplay::hasNetWmState(WindowId window, const char* state) const {
    const std::vector<unsigned long> states = property(window, atom("_NET_WM_STATE"));
    // The property lists one atom for each state that holds, in no fixed order, hence the search.
    return std::find(states.begin(), states.end(), atom(state)) != states.end();
}

bool TestDisplay::isEscapeDown() const {
    char keys[32] = {};
    XQueryKeymap(m_connection, keys);
    const KeyCode code = XKeysymToKeycode(m_connection, XK_Escape);
    // The keymap has one bit for each keycode: code 9 is byte 1, bit 1, so the mask is 2. Code 0
    // means that no key carries Escape.
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

void TestDisplay::setNetTitle(WindowId window, const std::optional<std::string>& title) const {
    // Format 8 counts bytes, not characters, so a two-byte UTF-8 letter adds 2 to the length.
    if (title)
        XChangeProperty(m_connection, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title->data()),
                        static_cast<int>(title->size()));
    else
        XDeleteProperty(m_connection, window, atom("_NET_WM_NAME"));
    XSync(m_connection, False);
}

void TestDisplay::moveToDesktop(WindowId window, long desktop) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_WM_DESKTOP");
    event.xclient.format = 32;
    event.xclient.data.l[0] = desktop;
    event.xclient.data.l[1] = 2; // a pager
    // The request goes to the root window with the substructure masks, where the window manager
    // listens; the window to move is named inside the event.
    XSendEvent(m_connection, DefaultRootWindow(m_connection), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushing only sends the request. The window manager acts on it in its own time, so the move
    // may still be pending on return.
    XFlush(m_connection);
}

void TestDisplay::sendMarker(WindowId window, long number) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_HALVORA_TEST_MARKER");
    event.xclient.format = 32;
    event.xclient.data.l[0] = number;
    // with no event mask, the event goes to the client that created the window
    XSendEvent(m_connection, window, False, NoEventMask, &event);
    XFlush(m_connection);
}

std::vector<unsigned long> TestDisplay::property(WindowId window, unsigned long property) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length counts 32-bit units, so at most 1024 items are read and the rest is left out. A
    // missing property also returns Success, but with format 0, and ends as an empty list.
    if (XGetWindowProperty(m_connection, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &items, &bytesAfter, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            // Xlib hands over format 32 items as longs, which take 8 bytes each on 64-bit Linux;
            // reading them as 32-bit integers would split every item in two.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    return values;
}
