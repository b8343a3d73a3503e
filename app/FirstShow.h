// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

// Runs `then` once, when `widget` is first shown: a window's native window exists by then and has
// not yet been mapped. Nothing runs if the widget is destroyed before.
void whenFirstShown(QWidget& widget, std::function<void()> then);
