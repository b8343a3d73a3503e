// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor for the bench's figures: an empty Qt Widgets window, built with the program's flags,
// shown and left to the event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(841, 281);
    window.show();
    return application.exec();
}
