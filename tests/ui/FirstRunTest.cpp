// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/TimerFormTest.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <QCheckBox>
#include <QDate>
#include <QRadioButton>
#include <QTime>

namespace {

// Reads the window before any input reaches it, so each value comes from the stored settings, the
// layout or the test's clock. Only at the end does the clock move.
TEST_F(MovedClockTest, FirstRunShowsCountdownModeWithTheStoredDurationAndTheRealTimeBoxDisabled) {
    EXPECT_EQ(form->windowTitle(), "Halvora");

    EXPECT_TRUE(control<TSpeedButton>("SpeedButtonRC")->Down());
    EXPECT_FALSE(control<TSpeedButton>("SpeedButtonRT")->Down());
    EXPECT_EQ(shownBy("TimePickerRC")->text(), "00:00:02");
    EXPECT_TRUE(control("TimePickerRC")->isEnabled());

    EXPECT_EQ(shownBy("DatePicker")->date(), QDate(2026, 5, 17));
    EXPECT_TRUE(control("DatePicker")->findChild<QCheckBox*>()->isChecked());
    EXPECT_FALSE(control("DatePicker")->isEnabled());
    // One hour ahead of the test's clock, which stands at 10:20:30 as the clock label below shows.
    EXPECT_EQ(shownBy("TimePickerRT")->time(), QTime(11, 20, 30));
    EXPECT_FALSE(control("TimePickerRT")->isEnabled());
    EXPECT_FALSE(control<TGroupBox>("GroupBoxRT")->Enabled());

    const QRadioButton* chosen = nullptr;
    // Looks at every button instead of stopping at the first checked one, so that a second checked
    // action is reported too.
    for (const QRadioButton* item : control("RadioGroupAction")->findChildren<QRadioButton*>()) {
        if (item->isChecked()) {
            EXPECT_EQ(chosen, nullptr) << "one action at a time";
            chosen = item;
        }
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), "PowerOff");

    EXPECT_TRUE(control<TCheckBox>("CheckBoxOldApp")->isChecked());
    EXPECT_TRUE(control<TEdit>("AppEdit")->isEnabled());
    EXPECT_EQ(control<TEdit>("AppEdit")->text(), "mixmp3");

    EXPECT_TRUE(control<TLabel>("TLText")->text().isEmpty());
    auto* clockLabel = control<TLabel>("CurrTimeLabel");
    EXPECT_EQ(clockLabel->text(), "10:20:30");
    // Moving the clock alone does not update the label; the tick does. One tick shows 35 and not
    // 31, so the label reads the clock rather than counting ticks.
    clock.advanceSeconds(5);
    passASecond();
    EXPECT_EQ(clockLabel->text(), "10:20:35");
}

// The second click shows that the box follows the tick in both directions. The text is compared
// while the edit is disabled, when a cleared title would show.
TEST_F(TimerFormTest, UncheckingCloseOldAppsDisablesTheTitleBoxAndKeepsItsText) {
    click("CheckBoxOldApp");
    EXPECT_FALSE(control<TEdit>("AppEdit")->isEnabled());
    EXPECT_EQ(control<TEdit>("AppEdit")->text(), "mixmp3");
    click("CheckBoxOldApp");
    EXPECT_TRUE(control<TEdit>("AppEdit")->isEnabled());
}

} // namespace
