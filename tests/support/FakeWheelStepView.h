// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/WheelStepView.h"

#include <map>

// Where the pickers and their group boxes lie as the stored layout places them at 120 pixels per
// inch, with the form's client area at a place on the screen that the test chooses.
class FakeWheelStepView : public WheelStepView {
public:
    TPoint clientOrigin() const override { return origin; }
    TControlBounds bounds(ControlName control) const override { return places.at(control); }
    int tag(PickerName picker) const override { return picker == PickerName::DatePicker ? 1 : 0; }

    TPoint origin{285, 78};
    std::map<ControlName, TControlBounds> places{
        {ControlName::GroupBoxRT, {24, 0, 233, 81}},
        {ControlName::DatePicker, {40, 16, 185, 24}},
        {ControlName::TimePickerRT, {40, 48, 185, 24}},
        {ControlName::GroupBoxRC, {24, 88, 233, 49}},
        {ControlName::TimePickerRC, {40, 16, 185, 24}},
    };
};
