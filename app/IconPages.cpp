// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/IconPixels.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void releaseProgramIconPages() {
    const std::span<const std::uint32_t> pixels = programIconStore();
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(pixels.data());
    const auto last = reinterpret_cast<std::uintptr_t>(pixels.data() + pixels.size());
    // Only the pages that hold nothing but pixels.
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end = last / page * page;
    if (end > begin) {
        // The pages are the file's, unchanged: dropping them loses nothing.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
}
