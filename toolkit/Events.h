// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/TPoint.h"
#include "core/TShiftState.h"

#include <Qt>
#include <functional>

// Event slots as the program binds them: a handler is assigned, or the event is left empty. The
// sender is left out, since no handler of the program reads it.
using TNotifyEvent = std::function<void()>;
using TMouseMoveEvent = std::function<void(Qt::KeyboardModifiers shift, int x, int y)>;
using TCloseQueryEvent = std::function<void(bool& canClose)>;
// WheelDelta is positive when the wheel turned away from the user, 120 for one notch; MousePos is
// the pointer in screen coordinates. A handler that sets Handled keeps the message from going on
// to the next window.
using TMouseWheelEvent =
    std::function<void(TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
