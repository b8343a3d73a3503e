// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/CountdownView.h"

#include <map>
#include <string>
#include <vector>

// The main window's controls as the countdown sees them, with the values of the stored layout.
class FakeCountdownView : public CountdownView {
public:
    // Builds the three pickers, which have no initialisers below, and enables the controls it
    // lists.
    FakeCountdownView();

    bool isDown(SpeedButtonName button) const override;
    // Throws std::out_of_range for a control that is not in the map, rather than reporting it as
    // disabled.
    bool isEnabled(ControlName control) const override { return enabled.at(control); }
    void setEnabled(ControlName control, bool value) override { enabled[control] = value; }
    // Gives the picker itself, not a copy, so a change made through the reference shows in the
    // public field.
    DateTimePickerModel& picker(PickerName name) override;

    // This and the setters after it keep just the latest value; earlier ones leave no trace.
    void setFormCaption(const std::string& caption) override { formCaption = caption; }
    void setTimeLeftCaption(const std::string& caption) override { timeLeftCaption = caption; }
    void setTimeLeftColor(TColor color) override { timeLeftColor = color; }
    void setClockCaption(const std::string& caption) override { clockCaption = caption; }
    void setTimeLeftBoxCaption(const std::string& caption) override {
        timeLeftBoxCaption = caption;
    }

    int actionIndex() const override { return itemIndex; }
    // The order matters, as itemIndex counts into this list from 0: 0 is PowerOff and 2 is LogOff.
    std::vector<std::string> actionItems() const override {
        return {"PowerOff", "ReBoot", "LogOff"};
    }
    bool closeOldAppChecked() const override { return oldAppChecked; }
    std::string appEditText() const override { return appEdit; }

    // Which of the two grouped mode buttons is down.
    void chooseRealTime(bool realTime) { realTimeDown = realTime; }

    std::map<ControlName, bool> enabled;
    // One flag serves both mode buttons, so they can never be down together.
    bool realTimeDown = false;
    std::string formCaption = "Halvora";
    std::string timeLeftCaption;
    TColor timeLeftColor = clWindowText;
    std::string clockCaption;
    std::string timeLeftBoxCaption = "Time Left";
    int itemIndex = 0;
    bool oldAppChecked = true;
    std::string appEdit = "mixmp3";

    DateTimePickerModel datePicker;
    DateTimePickerModel timePickerRT;
    DateTimePickerModel timePickerRC;
};
