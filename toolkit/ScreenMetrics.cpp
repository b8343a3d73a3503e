// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

// Both functions ask Qt for the primary screen at each call, so the application object must
// already exist.
QSize screenSize() {
    return QGuiApplication::primaryScreen()->size();
}

int screenPixelsPerInch() {
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}
