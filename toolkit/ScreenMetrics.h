// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

// The primary screen as the program measures it: its size in pixels and its logical resolution in
// pixels per inch.
QSize screenSize();
int screenPixelsPerInch();
