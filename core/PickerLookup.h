// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/PickerModel.h"

enum class PickerName { DatePicker, TimePickerRT, TimePickerRC };

// The main window's three pickers, by name: all that the wheel stepping needs of the window.
class PickerLookup {
public:
    virtual ~PickerLookup() = default;
    virtual DateTimePickerModel& picker(PickerName picker) = 0;
};
