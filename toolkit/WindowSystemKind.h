// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Whether this program's windows run on a Wayland compositor (Qt's wayland platform). There a
// client can neither learn nor choose where its window is, and the compositor chooses the size,
// which the client can only bound.
bool onWayland();
