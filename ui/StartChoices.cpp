/*
 * Turns each choice that is present into clicks and values on the form's controls, in a fixed
 * order that leaves Start for last; absent choices leave the restored settings alone.
 */
#include "ui/StartChoices.h"

#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TEdit.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"
#include "ui/TTimerForm.h"

void applyStartChoices(TTimerForm& form, const StartChoices& choices) {
    if (choices.countdown) {
        form.SpeedButtonRC->click();
        form.TimePickerRC->setTime(*choices.countdown);
    }
    if (choices.at) {
        form.SpeedButtonRT->click();
        form.TimePickerRT->setTime(choices.at->timeOfDay);
        if (choices.at->day) {
            // The program's store of a day ticks the date picker; Start then takes its day.
            form.DatePicker->setDate(*choices.at->day);
            form.TimePickerRT->setDate(*choices.at->day);
        } else {
            // A tick restored from the settings would otherwise stand, and Start would take that
            // day instead of today.
            form.DatePicker->setChecked(false);
        }
    }
    if (choices.actionIndex) {
        form.RadioGroupAction->setItemIndex(*choices.actionIndex);
    }
    if (choices.closeApp) {
        form.AppEdit->setText(*choices.closeApp);
        form.CheckBoxOldApp->setChecked(true);
    }
    // Comes after closeApp, so when both are given the box ends unticked while AppEdit keeps the
    // new text.
    if (choices.noCloseApp) {
        form.CheckBoxOldApp->setChecked(false);
    }
    if (choices.start) {
        form.ButtonStart->click();
    }
}
