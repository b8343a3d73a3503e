// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

// Runs `then` once, from the event loop, after `widget` has been painted for the first time: the
// painted window goes to the screen first. Nothing runs if the widget is destroyed before.
void afterFirstPaint(QWidget& widget, std::function<void()> then);
