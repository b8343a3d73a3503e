// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/FakeCountdownView.h"

namespace {

// Sets up the fake window's controls in their starting state and answers which button is down and
// which picker a name means. Each picker gets its check mark, date and time between the begin and
// end calls for stored properties, the way a loaded layout would supply them.
DateTimePickerModel storedPicker(TDateTimeKind kind, bool showCheckbox, bool checked,
                                 TDateTime value) {
    DateTimePickerModel picker(kind, showCheckbox, value);
    picker.beginApplyingStoredProperties();
    picker.setChecked(checked);
    picker.setDate(value);
    picker.setTime(value);
    picker.endApplyingStoredProperties();
    return picker;
}

} // namespace

FakeCountdownView::FakeCountdownView()
    : datePicker(storedPicker(dtkDate, true, false, 36627.52848113426))
    , timePickerRT(storedPicker(dtkTime, false, true, 36627.52850393519))
    , timePickerRC(storedPicker(dtkTime, false, true, 36597.000023148146)) {
    // isEnabled() looks controls up in this map, so a control left out here has no state until
    // setEnabled() gives it one.
    for (ControlName control :
         {ControlName::GroupBoxRT, ControlName::DatePicker, ControlName::TimePickerRT,
          ControlName::Label1, ControlName::Label2, ControlName::GroupBoxRC,
          ControlName::TimePickerRC, ControlName::Label3, ControlName::ButtonStart,
          ControlName::ButtonCancel, ControlName::AppEdit})
        enabled[control] = true;
}

bool FakeCountdownView::isDown(SpeedButtonName button) const {
    // True for exactly one side: with realTimeDown set only SpeedButtonRT is down, otherwise any
    // other button is.
    return (button == SpeedButtonName::SpeedButtonRT) == realTimeDown;
}

DateTimePickerModel& FakeCountdownView::picker(PickerName name) {
    switch (name) {
    case PickerName::DatePicker:
        return datePicker;
    case PickerName::TimePickerRT:
        return timePickerRT;
    case PickerName::TimePickerRC:
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        break;
    }
    return timePickerRC;
}
