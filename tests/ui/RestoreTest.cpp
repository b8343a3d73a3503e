// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/StoredSettingsTest.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TRadioGroup.h"
#include "ui/TFormStorage.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QRect>
#include <QTest>
#include <functional>
#include <ostream>

namespace {

// One restore: the file's keys, what the window holds before it is shown, and what the user then
// sees.
struct Preparation {
    const char* name;
    std::function<void(TTimerForm&)> apply;
};

struct RestoreCase {
    SettingsKeys keys;
    Preparation before;
    std::function<QString(const StoredSettingsTest&)> seen;
    QString expected;

    std::string name() const {
        return nameOfKeys(keys) + (before.apply ? std::string("__") + before.name : "");
    }
    friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name(); }
};

class RestoreValueTest : public StoredSettingsTest,
                         public testing::WithParamInterface<RestoreCase> {
public:
    // Public views for the table.
    QString action() const { return chosenAction(); }
    QString countdown() const { return shownBy("TimePickerRC")->text(); }
    QString titleBox() const {
        const auto* edit = control<TEdit>("AppEdit");
        return QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(edit->isEnabled() ? "enabled" : "disabled"), edit->text());
    }
    QString datePicker() const {
        return QStringLiteral("%1 %2").arg(
            QLatin1String(datePickerTicked() ? "ticked" : "unticked"),
            shownBy("DatePicker")->date().toString(Qt::ISODate));
    }
    QString focus() const { return focusedControl(); }
    QString boxWidths() const {
        return QStringLiteral("%1 %2")
            .arg(control("GroupBoxTL")->width())
            .arg(control("GroupBoxCurrTime")->width());
    }
};

TEST_P(RestoreValueTest, TheWindowShowsWhatTheFileHolds) {
    writeSection(GetParam().keys);
    createWindow();
    if (GetParam().before.apply) {
        GetParam().before.apply(*form);
    }
    showWindow();
    EXPECT_EQ(GetParam().seen(*this), GetParam().expected);
}

const Preparation Nothing{"", {}};
const Preparation ReBootChosen{"ReBootChosen", [](TTimerForm& form) {
                                   form.RadioGroupAction->setItemIndex(1);
                               }};
const Preparation BoxUnticked{"BoxUnticked", [](TTimerForm& form) {
                                  form.CheckBoxOldApp->setChecked(false);
                              }};
const Preparation DecimalCommas{"DecimalCommas", [](TTimerForm& form) {
                                    form.FormStorage1->setNumberLocale(
                                        QLocale(QLocale::German, QLocale::Germany));
                                }};

QString action(const StoredSettingsTest& test) {
    return static_cast<const RestoreValueTest&>(test).action();
}
QString countdown(const StoredSettingsTest& test) {
    return static_cast<const RestoreValueTest&>(test).countdown();
}
QString titleBox(const StoredSettingsTest& test) {
    return static_cast<const RestoreValueTest&>(test).titleBox();
}
QString datePicker(const StoredSettingsTest& test) {
    return static_cast<const RestoreValueTest&>(test).datePicker();
}
QString focus(const StoredSettingsTest& test) {
    return static_cast<const RestoreValueTest&>(test).focus();
}
QString boxWidths(const StoredSettingsTest& test) {
    return static_cast<const RestoreValueTest&>(test).boxWidths();
}

// 36597 days and five seconds: a countdown of 00:00:05.
const QString FiveSeconds = QStringLiteral("36597.0000578704");
// 1 June 2026, noon.
const QString FirstOfJune = QStringLiteral("46174.5");

INSTANTIATE_TEST_SUITE_P(
    Keys, RestoreValueTest,
    testing::Values(
        // an action that is not a number is the first, one beyond the last is the last, and one
        // below -1 chooses none
        RestoreCase{{{"RadioGroupAction_ItemIndex", "x"}}, ReBootChosen, action, "PowerOff"},
        RestoreCase{{{"RadioGroupAction_ItemIndex", "7"}}, ReBootChosen, action, "LogOff"},
        RestoreCase{{{"RadioGroupAction_ItemIndex", "-5"}}, ReBootChosen, action, "none"},
        RestoreCase{{{"RadioGroupAction_ItemIndex", "$2"}}, ReBootChosen, action, "LogOff"},
        RestoreCase{{{"RadioGroupAction_ItemIndex", " 0"}}, ReBootChosen, action, "PowerOff"},
        // "False" in any letter case unticks the box and so disables the title; 0 is not a
        // Boolean and changes nothing
        RestoreCase{
            {{"CheckBoxOldApp_Checked", "False"}}, Nothing, titleBox, "disabled \"mixmp3\""},
        RestoreCase{
            {{"CheckBoxOldApp_Checked", "false"}}, Nothing, titleBox, "disabled \"mixmp3\""},
        RestoreCase{
            {{"CheckBoxOldApp_Checked", "FALSE"}}, Nothing, titleBox, "disabled \"mixmp3\""},
        RestoreCase{{{"CheckBoxOldApp_Checked", "0"}}, Nothing, titleBox, "enabled \"mixmp3\""},
        RestoreCase{
            {{"CheckBoxOldApp_Checked", "tRUE"}}, BoxUnticked, titleBox, "enabled \"mixmp3\""},
        // text: taken as it is, without blanks around it and without one pair of quotes
        RestoreCase{
            {{"AppEdit_Text", "\"\"mix mp3\"\""}}, Nothing, titleBox, "enabled \"\"mix mp3\"\""},
        RestoreCase{{{"AppEdit_Text", "   vlc   "}}, Nothing, titleBox, "enabled \"vlc\""},
        RestoreCase{{{"AppEdit_Text", ""}}, Nothing, titleBox, "enabled \"\""},
        RestoreCase{{{"AppEdit_Text", "'x'"}}, Nothing, titleBox, "enabled \"x\""},
        // date-time values with "." whatever the locale; "," only where the locale has it
        RestoreCase{{{"TimePickerRC_Date", FiveSeconds}, {"TimePickerRC_Time", FiveSeconds}},
                    {},
                    countdown,
                    "00:00:05"},
        RestoreCase{{{"TimePickerRC_Time", "36597,0000578704"}}, Nothing, countdown, "00:00:02"},
        RestoreCase{
            {{"TimePickerRC_Time", "36597,0000578704"}}, DecimalCommas, countdown, "00:00:05"},
        RestoreCase{{{"TimePickerRC_Time", FiveSeconds}}, DecimalCommas, countdown, "00:00:05"},
        RestoreCase{{{"TimePickerRC_Time", "36,597.0000578704"}}, Nothing, countdown, "00:00:02"},
        RestoreCase{{{"TimePickerRC_Time", "nan"}}, Nothing, countdown, "00:00:02"},
        RestoreCase{{{"TimePickerRC_Time", "inf"}}, Nothing, countdown, "00:00:02"},
        // a value the picker refuses leaves it, and the next values are still read: the time of
        // day of this one is 0
        RestoreCase{{{"TimePickerRC_Date", "99999999"}, {"RadioGroupAction_ItemIndex", "2"}},
                    {},
                    action,
                    "LogOff"},
        RestoreCase{{{"TimePickerRC_Date", "99999999"}, {"TimePickerRC_Time", "99999999"}},
                    {},
                    countdown,
                    "00:00:00"},
        // setting the date ticks the box on the way; the stored tick decides
        RestoreCase{{{"DatePicker_Date", FirstOfJune},
                     {"DatePicker_Time", FirstOfJune},
                     {"DatePicker_Checked", "False"}},
                    {},
                    datePicker,
                    "unticked 2026-06-01"},
        RestoreCase{{{"DatePicker_Date", FirstOfJune}, {"DatePicker_Time", FirstOfJune}},
                    {},
                    datePicker,
                    "ticked 2026-06-01"},
        // the stored widths of the group boxes, within what a widget can be wide
        RestoreCase{{{"GroupBoxTL_Width", "300"}, {"GroupBoxCurrTime_Width", "0x100"}},
                    {},
                    boxWidths,
                    "300 256"},
        RestoreCase{{{"GroupBoxTL_Width", "2147483647"}, {"GroupBoxCurrTime_Width", "-5"}},
                    {},
                    boxWidths,
                    "16777215 0"},
        // a file of a later version is not read at all
        RestoreCase{{{"FormVersion", "-1"}, {"RadioGroupAction_ItemIndex", "2"}},
                    Nothing,
                    action,
                    "PowerOff"},
        RestoreCase{
            {{"FormVersion", "x"}, {"RadioGroupAction_ItemIndex", "2"}}, Nothing, action, "LogOff"},
        // the focused control, when it can take the focus now
        RestoreCase{{{"ActiveControl", "ButtonStart"}}, Nothing, focus, "ButtonStart"},
        RestoreCase{{{"ActiveControl", "buttoncancel"}}, Nothing, focus, "ButtonCancel"},
        RestoreCase{{{"ActiveControl", "AppEdit"}}, Nothing, focus, "AppEdit"},
        RestoreCase{{{"ActiveControl", "TimePickerRT"}}, Nothing, focus, "TimePickerRC"},
        RestoreCase{{{"ActiveControl", "DatePicker"}}, Nothing, focus, "TimePickerRC"},
        RestoreCase{{{"ActiveControl", "AppEdit"}, {"CheckBoxOldApp_Checked", "False"}},
                    {},
                    focus,
                    "TimePickerRC"},
        RestoreCase{{{"ActiveControl", "TLText"}}, Nothing, focus, "TimePickerRC"},
        RestoreCase{{{"ActiveControl", "FormStorage1"}}, Nothing, focus, "TimePickerRC"},
        RestoreCase{{{"ActiveControl", "NoSuchControl"}}, Nothing, focus, "TimePickerRC"}),
    [](const testing::TestParamInfo<RestoreCase>& info) { return info.param.name(); });

} // namespace
