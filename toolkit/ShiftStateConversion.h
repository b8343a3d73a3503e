// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/TShiftState.h"

#include <Qt>

// The keys and mouse buttons that Qt reports held, as the toolkit's shift state.
TShiftState toShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
