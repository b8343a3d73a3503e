// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/ShiftStateConversion.h"

// Starts from an empty set and tests each flag on its own, so held keys and buttons add up: Shift
// with the left button gives ssShift and ssLeft. Other modifiers, such as Meta, and other buttons
// are dropped.
TShiftState toShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        shift.include(ssShift);
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        shift.include(ssAlt);
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        shift.include(ssCtrl);
    }
    if (buttons.testFlag(Qt::LeftButton)) {
        shift.include(ssLeft);
    }
    if (buttons.testFlag(Qt::RightButton)) {
        shift.include(ssRight);
    }
    if (buttons.testFlag(Qt::MiddleButton)) {
        shift.include(ssMiddle);
    }
    return shift;
}
