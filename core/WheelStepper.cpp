// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/WheelStepper.h"

namespace {

ControlName controlOf(PickerName picker) {
    switch (picker) {
    case PickerName::DatePicker:
        return ControlName::DatePicker;
    case PickerName::TimePickerRT:
        return ControlName::TimePickerRT;
    case PickerName::TimePickerRC:
        break;
    }
    return ControlName::TimePickerRC;
}

} // namespace

WheelStepper::WheelStepper(PickerLookup& pickers, const WheelStepView& places)
    : m_pickers(pickers)
    , m_places(places) {}

void WheelStepper::FormMouseWheel(TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos,
                                  bool& /*Handled*/) {
    if (m_wheelCount >= 3) {
        const TPoint origin = m_places.clientOrigin();
        const TPoint client{MousePos.X - origin.X, MousePos.Y - origin.Y};
        // Independent tests, each overwriting the step: the last one that holds wins.
        m_wheelStep = OneSecond;
        if (Shift.contains(ssMiddle))
            m_wheelStep = TenSeconds;
        if (Shift.contains(ssAlt))
            m_wheelStep = OneMinute;
        if (Shift.contains(ssCtrl))
            m_wheelStep = OneHour;
        WheelStepPicker(WheelDelta, PickerName::TimePickerRC, client, m_wheelStep,
                        ControlName::GroupBoxRC);
        WheelStepPicker(WheelDelta, PickerName::TimePickerRT, client, m_wheelStep,
                        ControlName::GroupBoxRT);
        m_wheelStep = OneDay;
        WheelStepPicker(WheelDelta, PickerName::DatePicker, client, m_wheelStep,
                        ControlName::GroupBoxRT);
        m_wheelCount = 1;
    }
    m_wheelCount = m_wheelCount + 1;
}

void WheelStepper::WheelStepPicker(std::int32_t WheelDelta, PickerName Picker, TPoint Pos,
                                   TDateTime Step, ControlName GroupBox) {
    // The box's client area is taken to begin at its top-left corner, and both bounds are
    // inclusive: the area tested is one pixel wider and taller than the picker. Whether the picker
    // or its box is enabled or visible does not matter.
    const TControlBounds box = m_places.bounds(GroupBox);
    const TControlBounds picker = m_places.bounds(controlOf(Picker));
    const std::int32_t left = box.Left + picker.Left;
    const std::int32_t top = box.Top + picker.Top;
    if (Pos.X < left || Pos.X > left + picker.Width || Pos.Y < top || Pos.Y > top + picker.Height)
        return;
    DateTimePickerModel& model = m_pickers.picker(Picker);
    if (m_places.tag(Picker) == 1 && model.Checked()) {
        model.setDate(WheelDelta < 0 ? model.Date() + Step : model.Date() - Step);
        if (model.OnChange)
            model.OnChange();
        return;
    }
    model.setTime(WheelDelta < 0 ? model.Time() + Step : model.Time() - Step);
}
