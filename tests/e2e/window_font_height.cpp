// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the text height that the program's window font measures on this screen, measured the way
// the form's scaling at load measures it: a character height of 13 pixels at 120 pixels per inch,
// brought to the screen's logical resolution, and the height of the font's line of text.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FONT-FAMILY\n", argv[0]);
        return 2;
    }
    const long ppi = std::lround(application.primaryScreen()->logicalDotsPerInch());
    QFont font(QString::fromLocal8Bit(argv[1]));
    font.setPixelSize(static_cast<int>(std::lround(13.0 * ppi / 120)));
    std::printf("%d\n", QFontMetrics(font).height());
    return 0;
}
