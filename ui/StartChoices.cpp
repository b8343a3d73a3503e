// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/StartChoices.h"

#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TEdit.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"
#include "toolkit/TTimer.h"
#include "ui/TTimerForm.h"

#include <QDate>
#include <QString>
#include <cstdio>

namespace {

// The moment as the command line gives it: the day, today unless one was given, and the time,
// with its seconds where it has any.
QString momentText(const StartChoices::Moment& moment) {
    const QDate day =
        moment.day ? QDate(1899, 12, 30).addDays(wholeDays(*moment.day)) : QDate::currentDate();
    const TimeOfDay time = decodeTime(moment.timeOfDay);
    QString text =
        day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2")
                                                         .arg(time.hour, 2, 10, QLatin1Char('0'))
                                                         .arg(time.minute, 2, 10, QLatin1Char('0'));
    if (time.second != 0) {
        text += QStringLiteral(":%1").arg(time.second, 2, 10, QLatin1Char('0'));
    }
    return text;
}

// Start, pressed for the command line. Where it starts nothing it only beeps, which a user at a
// terminal does not hear: one line on standard error says why.
void pressStart(TTimerForm& form, const StartChoices& choices) {
    const QString caption = form.Caption();
    form.ButtonStart->click();
    // A start shows in the caption, and so does an expiry at once; a refusal leaves both alone.
    if (form.TimerTL->Enabled() || form.Caption() != caption) {
        return;
    }
    const QString why = choices.at ? momentText(*choices.at) + QStringLiteral(" has passed")
                                   : QStringLiteral("the countdown is 0:00:00");
    std::fprintf(stderr, "halvora: %s: nothing was started\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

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
    if (choices.noCloseApp) {
        form.CheckBoxOldApp->setChecked(false);
    }
    if (choices.start) {
        pressStart(form, choices);
    }
}
