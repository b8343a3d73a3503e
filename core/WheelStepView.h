// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/CountdownView.h"
#include "core/TPoint.h"

#include <cstdint>

// A control's place and size in its parent's client area, in pixels as the window shows it now.
struct TControlBounds {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// What the wheel stepping reads of the main window besides the pickers themselves: where the
// pickers and their group boxes lie, where the form's client area is on the screen, and the
// pickers' Tag.
class WheelStepView {
public:
    virtual ~WheelStepView() = default;

    // The screen position of the top-left corner of the form's client area.
    virtual TPoint clientOrigin() const = 0;
    // Of GroupBoxRT, GroupBoxRC and the three pickers.
    virtual TControlBounds bounds(ControlName control) const = 0;
    virtual int tag(PickerName picker) const = 0;
};
