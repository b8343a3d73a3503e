// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Colors.h"
#include "core/PickerLookup.h"

#include <string>
#include <vector>

// The controls of the main window that the countdown reads and writes, by their names.
enum class ControlName {
    GroupBoxRT,
    DatePicker,
    TimePickerRT,
    Label1,
    Label2,
    GroupBoxRC,
    TimePickerRC,
    Label3,
    ButtonStart,
    ButtonCancel,
    AppEdit,
};

enum class SpeedButtonName { SpeedButtonRT, SpeedButtonRC };

// What the countdown reads and writes of the main window, its pickers among them.
class CountdownView : public PickerLookup {
public:
    virtual bool isDown(SpeedButtonName button) const = 0;
    virtual bool isEnabled(ControlName control) const = 0;
    virtual void setEnabled(ControlName control, bool enabled) = 0;

    virtual void setFormCaption(const std::string& caption) = 0;
    virtual void setTimeLeftCaption(const std::string& caption) = 0;    // TLText.Caption
    virtual void setTimeLeftColor(TColor color) = 0;                    // TLText.Font.Color
    virtual void setClockCaption(const std::string& caption) = 0;       // CurrTimeLabel.Caption
    virtual void setTimeLeftBoxCaption(const std::string& caption) = 0; // GroupBoxTL.Caption

    virtual int actionIndex() const = 0;                      // RadioGroupAction.ItemIndex
    virtual std::vector<std::string> actionItems() const = 0; // RadioGroupAction.Items
    virtual bool closeOldAppChecked() const = 0;              // CheckBoxOldApp.Checked
    virtual std::string appEditText() const = 0;              // AppEdit.Text
};
