// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/WindowSystemKind.h"

#include <QGuiApplication>
#include <QString>

bool onWayland() {
    // "wayland", or "wayland-egl" and the like
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
