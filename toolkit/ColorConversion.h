// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Colors.h"

#include <QColor>

// A colour in the toolkit's encoding as Qt draws it: a system colour from the application's
// palette, else the RGB value of $00BBGGRR.
QColor toQColor(TColor color);
