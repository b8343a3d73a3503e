// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

// Each runs `then` once; nothing runs if the widget is destroyed before.

// When `widget` is first shown: a window's native window exists by then and has not yet been
// mapped.
void whenFirstShown(QWidget& widget, std::function<void()> then);

// From the event loop, after `widget` has been painted for the first time: the painted window
// goes to the screen first.
void afterFirstPaint(QWidget& widget, std::function<void()> then);
