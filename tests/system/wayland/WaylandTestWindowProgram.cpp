// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A native Wayland window for the tests of the window search: it takes a title, prints "ready" on
// stdout once the compositor shows it, and then logs its keyboard focus and every key event it
// gets to a file, one line each, until it is killed. On SIGUSR1 it logs "marker N", N counting from
// 1, once everything the compositor sent before the signal is in the log.
//
// wayland_test_window LOG TITLE

#include "xdg-shell-client-protocol.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// The window keeps this size, because the sizes the compositor suggests are ignored.
constexpr int Width = 300;
constexpr int Height = 200;

// State the listeners share. main owns the one instance and hands its address to them as the data
// pointer, so it must outlive every dispatch. The protocol objects stay null until they are bound
// or created.
struct Window {
    std::FILE* log = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Null until the compositor sends a usable keymap; keys that arrive before then are logged as
    // "?".
    xkb_keymap* keymap = nullptr;
    bool shown = false;
};

void write(Window& window, const std::string& line) {
    std::fprintf(window.log, "%s\n", line.c_str());
    // The test reads the file while this program runs and ends it by killing it, so a line left in
    // the buffer would be late or lost.
    std::fflush(window.log);
}

wl_buffer* whiteBuffer(wl_shm* shm) {
    // Four bytes per pixel: 300 * 4 = 1200 bytes a row, and 1200 * 200 = 240000 bytes in all.
    const int stride = Width * 4;
    const int size = stride * Height;
    const int file = memfd_create("test-window", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, size) < 0)
        return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    // All bits set is white in XRGB8888, where the fourth byte is unused.
    std::memset(pixels, 0xff, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, Width, Height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland has duplicated the descriptor for
    // sending, so both can go now.
    wl_shm_pool_destroy(pool);
    close(file);
    return buffer;
}

void onKeymap(void* data, wl_keyboard*, std::uint32_t format, int file, std::uint32_t size) {
    auto& window = *static_cast<Window*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
        if (text != MAP_FAILED) {
            // A compositor may send a new keymap at any time, so the previous one is released
            // first; on the first call it is null, which xkbcommon accepts.
            xkb_keymap_unref(window.keymap);
            window.keymap =
                xkb_keymap_new_from_string(window.xkb, static_cast<const char*>(text),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
    }
    // The received descriptor belongs to this client and is closed on every path, also for a
    // format it can't read.
    close(file);
}

// The surface isn't compared, since the program has only one.
void onEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
    write(*static_cast<Window*>(data), "focus-in");
}

void onLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    write(*static_cast<Window*>(data), "focus-out");
}

void onKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
    auto& window = *static_cast<Window*>(data);
    std::string name = "?";
    if (window.keymap != nullptr) {
        const xkb_keysym_t* symbols = nullptr;
        // XKB key codes are the kernel's plus 8, so Escape, 1 in the event, is looked up as 9.
        // Layout 0 and level 0 give the unshifted name, so the modifier state doesn't matter.
        if (xkb_keymap_key_get_syms_by_level(window.keymap, key + 8, 0, 0, &symbols) > 0) {
            char text[64] = {};
            xkb_keysym_get_name(symbols[0], text, sizeof text);
            name = text;
        }
    }
    write(window, (state == WL_KEYBOARD_KEY_STATE_PRESSED ? "press " : "release ") + name);
}

void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void onRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

// The entries follow the order of the events in the protocol, not their names.
const wl_keyboard_listener KeyboardListener = {onKeymap, onEnter,     onLeave,
                                               onKey,    onModifiers, onRepeat};

void onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto& window = *static_cast<Window*>(data);
    // Capabilities can be announced more than once; a second keyboard object would log every event
    // twice.
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && window.keyboard == nullptr) {
        window.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(window.keyboard, &KeyboardListener, &window);
    }
}

void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener SeatListener = {onCapabilities, onSeatName};

void onPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
    // A client that leaves pings unanswered may be treated as hung.
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener ShellListener = {onPing};

// Runs for each global the registry announces and binds those the window needs. The number called
// name identifies the global in the bind request; the interface string tells its type. Only the
// first seat is taken.
void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    auto& window = *static_cast<Window*>(data);
    const std::string_view which = interface;
    if (which == wl_compositor_interface.name)
        window.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_shm_interface.name)
        window.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == xdg_wm_base_interface.name) {
        window.shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(window.shell, &ShellListener, &window);
    } else if (which == wl_seat_interface.name && window.seat == nullptr) {
        window.seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        // Added before the next dispatch, so the seat's first capabilities event finds its
        // handler.
        wl_seat_add_listener(window.seat, &SeatListener, &window);
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener = {onGlobal, onGlobalRemove};

void onSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto& window = *static_cast<Window*>(data);
    // The protocol wants the acknowledgement before the commit that answers it, and no buffer on
    // the surface before the first configure.
    xdg_surface_ack_configure(surface, serial);
    wl_surface_attach(window.surface, window.buffer, 0, 0);
    wl_surface_commit(window.surface);
    // Later configures attach the buffer again but don't repeat the line. The flush is needed
    // because standard output is a pipe, which stdio buffers in blocks.
    if (!window.shown) {
        window.shown = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }
}

const xdg_surface_listener SurfaceListener = {onSurfaceConfigure};

// libwayland aborts when an event arrives whose handler is null, so events of no interest get
// empty ones.
void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void onToplevelClose(void*, xdg_toplevel*) {}
void onToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void onToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener ToplevelListener = {onToplevelConfigure, onToplevelClose,
                                                onToplevelBounds, onToplevelCapabilities};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    Window window;
    window.log = std::fopen(argv[1], "w");
    wl_display* display = wl_display_connect(nullptr);
    if (window.log == nullptr || display == nullptr)
        return 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &window);
    wl_display_roundtrip(display);
    if (window.compositor == nullptr || window.shm == nullptr || window.shell == nullptr)
        return 1;

    window.buffer = whiteBuffer(window.shm);
    window.surface = wl_compositor_create_surface(window.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(window.shell, window.surface);
    xdg_surface_add_listener(surface, &SurfaceListener, &window);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, &window);
    xdg_toplevel_set_title(toplevel, argv[2]);
    xdg_toplevel_set_app_id(toplevel, "halvora-test-window");
    wl_surface_commit(window.surface);

    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, nullptr);
    const int signals = signalfd(-1, &usr1, SFD_CLOEXEC);
    long markers = 0;

    for (;;) {
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        pollfd sources[] = {{wl_display_get_fd(display), POLLIN, 0}, {signals, POLLIN, 0}};
        if (poll(sources, 2, -1) < 0) {
            wl_display_cancel_read(display);
            continue;
        }
        if ((sources[0].revents & POLLIN) != 0) {
            if (wl_display_read_events(display) < 0)
                return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            return 1;
        if ((sources[1].revents & POLLIN) != 0) {
            signalfd_siginfo information{};
            if (read(signals, &information, sizeof information) > 0) {
                wl_display_roundtrip(display);
                write(window, "marker " + std::to_string(++markers));
            }
        }
    }
}
