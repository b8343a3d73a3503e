// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class WaylandConnection;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;

// One press and release of Escape on the seat, through a keyboard of our own made for them and
// removed afterwards (zwp_virtual_keyboard_v1), whose keymap xkbcommon builds from the default
// layout. True once the compositor has taken both keys.
bool pressEscapeOnVirtualKeyboard(WaylandConnection& connection,
                                  zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat);
