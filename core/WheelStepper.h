// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"
#include "core/PickerLookup.h"
#include "core/TPoint.h"
#include "core/TShiftState.h"
#include "core/WheelStepView.h"

#include <cstdint>

// The wheel stepping of the main window's pickers: the picker under the pointer moves by a second,
// ten seconds, a minute or an hour as the held keys and buttons choose, the ticked date picker by a
// day. Only every second entry of the form's wheel handler takes effect, from the third entry
// after construction on. An error half-way leaves the handler at once, with the counter and the
// step as they were at that moment.
class WheelStepper {
public:
    WheelStepper(PickerLookup& pickers, const WheelStepView& places);

    // The form's OnMouseWheel. MousePos is in screen coordinates; only the sign of WheelDelta
    // counts. Handled is never written: the message always stays unhandled.
    void FormMouseWheel(TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos, bool& Handled);

    std::int32_t FWheelCount() const { return m_wheelCount; }
    TDateTime FWheelStep() const { return m_wheelStep; }

private:
    // Steps Picker, inside GroupBox, if Pos (in the form's client coordinates) lies over it.
    void WheelStepPicker(std::int32_t WheelDelta, PickerName Picker, TPoint Pos, TDateTime Step,
                         ControlName GroupBox);

    PickerLookup& m_pickers;
    const WheelStepView& m_places;
    std::int32_t m_wheelCount = 1;
    TDateTime m_wheelStep = 0.0;
};
