// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/IconPixels.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <span>
#include <unistd.h>
#include <vector>

namespace {

// Whether this process has the page at `address` in memory (/proc/self/pagemap, bit 63).
bool resident(std::uintptr_t address) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const int map = open("/proc/self/pagemap", O_RDONLY);
    std::uint64_t entry = 0;
    const bool read = map >= 0 && pread(map, &entry, sizeof entry,
                                        static_cast<off_t>(address / page * sizeof entry)) ==
                                      static_cast<ssize_t>(sizeof entry);
    if (map >= 0) {
        close(map);
    }
    EXPECT_TRUE(read) << "pagemap unreadable";
    return (entry >> 63) != 0;
}

// The pages whose neighbours hold pixels too: the kernel maps a page's neighbours with it, so that
// pages at the edges of the pixels may come back with other data read beside them.
std::vector<std::uintptr_t> innerPages() {
    const std::span<const std::uint32_t> pixels = programIconStore();
    constexpr std::uintptr_t around = 64 * 1024;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(pixels.data());
    const auto last = reinterpret_cast<std::uintptr_t>(pixels.data() + pixels.size());
    std::vector<std::uintptr_t> pages;
    for (std::uintptr_t at = (first + around - 1) / around * around; at + around <= last;
         at += page) {
        pages.push_back(at);
    }
    return pages;
}

// Once the window has its icon, the pixels' pages are given back; a window made later reads every
// size as the package installs it.
TEST(IconPagesTest, AreGivenBackAndStillReadAsTheInstalledIcon) {
    std::uint32_t all = 0;
    for (const std::uint32_t pixel : programIconStore()) {
        all |= pixel;
    }
    ASSERT_NE(all, 0u);
    const std::vector<std::uintptr_t> pages = innerPages();
    ASSERT_FALSE(pages.empty());
    ASSERT_TRUE(resident(pages.front())) << "read, the pixels are in memory";

    releaseProgramIconPages();
    for (const std::uintptr_t page : pages) {
        EXPECT_FALSE(resident(page)) << "still held: " << std::hex << page;
    }

    for (const IconPixels& size : programIconPixels()) {
        const QString file = QStringLiteral(HALVORA_ICON_DIR "/%1x%2/apps/org.halvora.Halvora.png")
                                 .arg(size.width)
                                 .arg(size.height);
        const QImage installed = QImage(file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(installed.isNull()) << file.toStdString();
        const QImage read(reinterpret_cast<const uchar*>(size.pixels), size.width, size.height,
                          size.width * 4, QImage::Format_ARGB32);
        EXPECT_EQ(read, installed) << size.width << " px";
    }
}

} // namespace
