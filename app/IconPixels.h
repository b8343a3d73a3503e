// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

// One size of the program's icon: ARGB pixels, not premultiplied (QImage's ARGB32), row by row, top
// first.
struct IconPixels {
    int width;
    int height;
    const std::uint32_t* pixels;
};

// The program's icon at every size that the package installs, made from the installed PNGs when
// the program is built: the window carries them all from its first map, and no PNG is decoded
// while the window waits to show.
std::span<const IconPixels> programIconPixels();
// The pixels of every size, one after another on pages of their own.
std::span<const std::uint32_t> programIconStore();

// The window's icon property holds the pixels from the window's creation on: their pages go back
// to the program's file, so that they no longer count as the program's memory. A window made
// later reads them again from there.
void releaseProgramIconPages();
