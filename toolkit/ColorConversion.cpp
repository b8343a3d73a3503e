// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/ColorConversion.h"

#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

// Looks up two system colours in the application's palette at each call, in the Active group even
// for an inactive window, and splits other values into bytes.
QColor toQColor(TColor color) {
    switch (color) {
    case clWindowText:
        return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    case clBtnFace:
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    default:
        break;
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    const auto value = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
