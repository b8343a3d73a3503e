// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/VirtualKeyboard.h"

#include "system/wayland/WaylandConnection.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace {

constexpr std::chrono::milliseconds KeyWait{1000};
// xkbcommon's key codes are the evdev codes that the protocol carries, plus 8.
constexpr xkb_keycode_t EvdevOffset = 8;

struct KeymapText {
    std::string text;
    std::uint32_t escape = 0; // its evdev code
};

// The keymap of the default layout (XKB_DEFAULT_LAYOUT and its siblings, else "us") as text,
// and the key that gives Escape on its first level.
std::optional<KeymapText> defaultKeymap() {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    if (!context)
        return std::nullopt;
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!keymap)
        return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), std::free);
    if (!text)
        return std::nullopt;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap.get());
         key <= xkb_keymap_max_keycode(keymap.get()); ++key) {
        const xkb_keysym_t* symbols = nullptr;
        if (key >= EvdevOffset &&
            xkb_keymap_key_get_syms_by_level(keymap.get(), key, 0, 0, &symbols) == 1 &&
            symbols[0] == XKB_KEY_Escape)
            return KeymapText{text.get(), key - EvdevOffset};
    }
    return std::nullopt;
}

// The keymap handed over as the protocol wants it: a file to map, with its terminating zero.
int keymapFile(const std::string& text) {
    const int file = memfd_create("halvora-keymap", MFD_CLOEXEC);
    if (file < 0)
        return -1;
    const std::size_t size = text.size() + 1;
    if (write(file, text.c_str(), size) != static_cast<ssize_t>(size)) {
        close(file);
        return -1;
    }
    return file;
}

std::uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

bool pressEscapeOnVirtualKeyboard(WaylandConnection& connection,
                                  zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat) {
    if (manager == nullptr || seat == nullptr || !connection.connected())
        return false;
    const std::optional<KeymapText> keymap = defaultKeymap();
    if (!keymap)
        return false;
    const int file = keymapFile(keymap->text);
    if (file < 0)
        return false;
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file,
                                   static_cast<std::uint32_t>(keymap->text.size() + 1));
    close(file);
    // The release follows at once: a key left down would repeat into whatever has the focus.
    const std::uint32_t time = milliseconds();
    zwp_virtual_keyboard_v1_key(keyboard, time, keymap->escape, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, time, keymap->escape, WL_KEYBOARD_KEY_STATE_RELEASED);
    const bool taken = connection.roundtrip(KeyWait);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    connection.roundtrip(KeyWait);
    return taken;
}
