// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// Colours in the toolkit's encoding: $00BBGGRR, or a system colour with the top bit set.
enum TColor : std::uint32_t {
    clBlue = 0x00FF0000,
    clRed = 0x000000FF,
    clLime = 0x0000FF00,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
};
