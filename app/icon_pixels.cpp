// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the C++ source of programIconPixels() (app/IconPixels.h) from the icon's PNG files, each
// read by Qt's own PNG reader.
// Usage: icon-pixels OUTPUT PNG...
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstddef>
#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT PNG...\n", argv[0]);
        return 2;
    }
    // One array for every size, on pages of its own: once the window has its icon, those pages
    // are given back whole (releaseProgramIconPages).
    std::string source = "// Made by icon-pixels from the icon's PNG files when the program is "
                         "built.\n#include \"app/IconPixels.h\"\n\nnamespace {\n\n"
                         "alignas(4096) constexpr std::uint32_t pixels[] = {";
    std::string table;
    std::size_t offset = 0;
    for (int index = 2; index < argc; ++index) {
        QImageReader reader(QString::fromLocal8Bit(argv[index]), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[index],
                         qPrintable(reader.errorString()));
            return 1;
        }
        source +=
            "\n    // " + std::to_string(image.width()) + " x " + std::to_string(image.height());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                char pixel[24];
                std::snprintf(pixel, sizeof pixel, "%s0x%08x,", x % 8 == 0 ? "\n    " : " ",
                              row[x]);
                source += pixel;
            }
        }
        table += "    {" + std::to_string(image.width()) + ", " + std::to_string(image.height()) +
                 ", pixels + " + std::to_string(offset) + "},\n";
        offset +=
            static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
    }
    source += "\n};\n\nconstexpr IconPixels sizes[] = {\n" + table +
              "};\n\n} // namespace\n\nstd::span<const IconPixels> programIconPixels() {\n"
              "    return sizes;\n}\n\nstd::span<const std::uint32_t> programIconStore() {\n"
              "    return pixels;\n}\n";
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        output.write(source.data(), static_cast<qint64>(source.size())) !=
            static_cast<qint64>(source.size())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
