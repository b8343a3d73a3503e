// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for KWin at the protocol level, for the tests of the window search on KDE Plasma:
// it offers org_kde_plasma_window_management and org_kde_kwin_fake_input and nothing else, lists
// the windows it is given, bottom of the stacking order first, the last one active, and logs every
// state request and every key it is sent, with the window that is active then, one line each. It
// prints "ready" once clients may connect, and ends on SIGTERM.
//
// fake_plasma_compositor SOCKET LOG WINDOW...
//
// WINDOW: a title, with "|minimized" for a minimised window or "|refuses" for one that never
// becomes active. SOCKET is a name in XDG_RUNTIME_DIR.

#include "fake-input-server-protocol.h"
#include "plasma-window-management-server-protocol.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <wayland-server.h>

namespace {

constexpr std::uint32_t Active = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;

// Windows are created in main() and stay until the process ends, which keeps the plain pointers in
// the resources' user data valid.
struct FakeWindow {
    std::string uuid;
    std::string title;
    std::uint32_t state = 0;
    bool refuses = false;
    // One entry for each time a client has asked for this window. libwayland owns them;
    // forgetResource() takes them out.
    std::vector<wl_resource*> resources;
};

struct Compositor {
    std::FILE* log = nullptr;
    std::vector<std::unique_ptr<FakeWindow>> windows; // bottom of the stacking order first
};

Compositor compositor;

// Flushed line by line, so that a test can read the log while the compositor is still running.
void write(const std::string& line) {
    std::fprintf(compositor.log, "%s\n", line.c_str());
    std::fflush(compositor.log);
}

// At most one window is active, because setState() takes the flag from the others before it gives
// it to a new one.
std::string activeTitle() {
    for (const auto& window : compositor.windows)
        if ((window->state & Active) != 0)
            return window->title;
    return "none";
}

void announceState(FakeWindow& window) {
    for (wl_resource* resource : window.resources)
        org_kde_plasma_window_send_state_changed(resource, window.state);
}

// flags says which bits the client wants to change and state gives their new values. The request
// is logged as it came, before a refusal alters flags.
void setState(wl_client*, wl_resource* resource, std::uint32_t flags, std::uint32_t state) {
    auto& window = *static_cast<FakeWindow*>(wl_resource_get_user_data(resource));
    write("set_state " + window.title + " " + std::to_string(flags) + " " + std::to_string(state));
    // A refusal drops only the Active bit from the change. Other bits in the same request still
    // apply, and the client still hears the resulting state.
    if ((flags & state & Active) != 0 && window.refuses) {
        flags &= ~Active;
    }
    // The previous window loses the flag and announces it first, so clients do not see two active
    // windows at once.
    if ((flags & state & Active) != 0) {
        for (const auto& other : compositor.windows) {
            if (other.get() != &window && (other->state & Active) != 0) {
                other->state &= ~Active;
                announceState(*other);
            }
        }
    }
    // Bits outside flags keep their value. For a minimised window, flags of active and minimized
    // with a state of active clears minimized and sets active; with flags of active alone it would
    // become active and stay minimised.
    window.state = (window.state & ~flags) | (state & flags);
    announceState(window);
}

// Destroying the resource also runs forgetResource() for it.
void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// Only what the program sends is served.
const struct org_kde_plasma_window_interface WindowRequests = [] {
    struct org_kde_plasma_window_interface requests {};
    requests.set_state = setState;
    requests.destroy = destroyResource;
    return requests;
}();

// Runs when a client destroys the resource and also when it disconnects. Without it
// announceState() would send to a resource that has been freed.
void forgetResource(wl_resource* resource) {
    auto& window = *static_cast<FakeWindow*>(wl_resource_get_user_data(resource));
    std::erase(window.resources, resource);
}

void getWindowByUuid(wl_client* client, wl_resource* management, std::uint32_t id,
                     const char* uuid) {
    // The uuids are unique, so at most one window matches although the loop does not stop at it.
    for (const auto& window : compositor.windows) {
        if (window->uuid != uuid)
            continue;
        wl_resource* resource = wl_resource_create(client, &org_kde_plasma_window_interface,
                                                   wl_resource_get_version(management), id);
        wl_resource_set_implementation(resource, &WindowRequests, window.get(), forgetResource);
        window->resources.push_back(resource);
        // The initial state event comes last, as it tells the client that the details sent before
        // it are complete.
        org_kde_plasma_window_send_title_changed(resource, window->title.c_str());
        org_kde_plasma_window_send_state_changed(resource, window->state);
        org_kde_plasma_window_send_initial_state(resource);
    }
}

const struct org_kde_plasma_window_management_interface ManagementRequests = [] {
    struct org_kde_plasma_window_management_interface requests {};
    requests.get_window_by_uuid = getWindowByUuid;
    return requests;
}();

// A client learns the whole window list as soon as it binds: one event for each window, then the
// stacking order. It asks for details by uuid afterwards.
void bindManagement(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, &org_kde_plasma_window_management_interface, version, id);
    wl_resource_set_implementation(resource, &ManagementRequests, nullptr, nullptr);
    std::string stacking;
    for (std::size_t i = 0; i < compositor.windows.size(); ++i) {
        const FakeWindow& window = *compositor.windows[i];
        org_kde_plasma_window_management_send_window_with_uuid(
            resource, static_cast<std::uint32_t>(i + 1), window.uuid.c_str());
        // Joins the uuids with semicolons and none at the ends, bottom window first: two windows
        // give "uuid-3;uuid-4".
        stacking += (i == 0 ? "" : ";") + window.uuid;
    }
    org_kde_plasma_window_management_send_stacking_order_uuid_changed(resource, stacking.c_str());
}

// Only logged. Keys are accepted whether or not a client has authenticated.
void authenticate(wl_client*, wl_resource*, const char* application, const char*) {
    write(std::string("authenticate ") + application);
}

// The log names the window that is active when the key arrives, so a key sent before the
// activation shows up with the wrong window.
void keyboardKey(wl_client*, wl_resource*, std::uint32_t key, std::uint32_t state) {
    write("key " + std::to_string(key) + (state != 0 ? " pressed" : " released") + " into " +
          activeTitle());
}

const struct org_kde_kwin_fake_input_interface FakeInputRequests = [] {
    struct org_kde_kwin_fake_input_interface requests {};
    requests.authenticate = authenticate;
    requests.keyboard_key = keyboardKey;
    return requests;
}();

void bindFakeInput(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, &org_kde_kwin_fake_input_interface, version, id);
    wl_resource_set_implementation(resource, &FakeInputRequests, nullptr, nullptr);
}

// Called from the event loop rather than from a signal handler, so ordinary library calls are fine
// here. It makes wl_display_run() return, and main() then cleans up.
int stop(int, void* display) {
    wl_display_terminate(static_cast<wl_display*>(display));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means missing arguments, 1 that the log or the socket could not be opened. No
    // windows at all is allowed.
    if (argc < 3)
        return 2;
    compositor.log = std::fopen(argv[2], "w");
    if (compositor.log == nullptr)
        return 1;
    for (int i = 3; i < argc; ++i) {
        auto window = std::make_unique<FakeWindow>();
        std::string spec = argv[i];
        // "Editor|minimized" splits into the title "Editor" and the mark "minimized". Without a
        // bar, find() gives npos, and substr(0, npos) below keeps the whole text as the title.
        const auto bar = spec.find('|');
        const std::string mark = bar == std::string::npos ? "" : spec.substr(bar + 1);
        window->title = spec.substr(0, bar);
        // Numbered by argument position, so the first window is "uuid-3" and windows with equal
        // titles still differ.
        window->uuid = "uuid-" + std::to_string(i);
        window->state = mark == "minimized" ? ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED : 0;
        window->refuses = mark == "refuses";
        compositor.windows.push_back(std::move(window));
    }
    // Applies whatever the mark: a last window that refuses activation starts out active, since
    // the refusal concerns later requests only.
    if (!compositor.windows.empty())
        compositor.windows.back()->state |= Active;

    wl_display* display = wl_display_create();
    if (display == nullptr || wl_display_add_socket(display, argv[1]) != 0)
        return 1;
    // The number is the highest version a client may bind; resources are then created with the
    // version the client chose.
    wl_global_create(display, &org_kde_plasma_window_management_interface, 16, nullptr,
                     bindManagement);
    wl_global_create(display, &org_kde_kwin_fake_input_interface, 4, nullptr, bindFakeInput);
    wl_event_loop_add_signal(wl_display_get_event_loop(display), SIGTERM, stop, display);
    // Printed only once the socket and both globals exist. The flush matters because output to a
    // pipe is buffered, and a waiting test would not see the line.
    std::printf("ready\n");
    std::fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
