// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/TimerFormTest.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TSpeedButton.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <string>
#include <vector>

namespace {

// The user clicks the mode buttons in this order; the last click decides the mode, and the window
// opens in countdown mode.
struct ModeClicks {
    // An empty list is allowed and stands for the window as it opens.
    std::vector<const char*> buttons;
};

void PrintTo(const ModeClicks& c, std::ostream* os) {
    for (const char* button : c.buttons) {
        *os << button << ' ';
    }
}

class ModeButtonTest : public TimerFormTest, public testing::WithParamInterface<ModeClicks> {};

TEST_P(ModeButtonTest, TheLastClickedModeButtonStaysDownAndEnablesOnlyItsBox) {
    const std::vector<const char*>& buttons = GetParam().buttons;
    for (const char* button : buttons) {
        click(button);
    }
    // The mode follows the name of the button clicked last: SpeedButtonRT's alone is real time.
    const bool realTime = !buttons.empty() && std::string(buttons.back()) == "SpeedButtonRT";
    EXPECT_EQ(control<TSpeedButton>("SpeedButtonRT")->Down(), realTime);
    EXPECT_EQ(control<TSpeedButton>("SpeedButtonRC")->Down(), !realTime);

    EXPECT_EQ(control<TGroupBox>("GroupBoxRT")->Enabled(), realTime);
    // isEnabled() also takes the parents into account, so this covers a child that is disabled
    // through its box as well as one disabled itself.
    for (const char* name : {"DatePicker", "TimePickerRT", "Label1", "Label2"}) {
        EXPECT_EQ(control(name)->isEnabled(), realTime) << name;
    }
    EXPECT_EQ(control<TGroupBox>("GroupBoxRC")->Enabled(), !realTime);
    for (const char* name : {"TimePickerRC", "Label3"}) {
        EXPECT_EQ(control(name)->isEnabled(), !realTime) << name;
    }
    EXPECT_TRUE(control("AppEdit")->isEnabled()) << "the closer's text belongs to neither mode";
}

INSTANTIATE_TEST_SUITE_P(Clicks, ModeButtonTest,
                         testing::Values(ModeClicks{{}}, ModeClicks{{"SpeedButtonRC"}},
                                         ModeClicks{{"SpeedButtonRT"}},
                                         ModeClicks{{"SpeedButtonRT", "SpeedButtonRT"}},
                                         ModeClicks{{"SpeedButtonRT", "SpeedButtonRC"}}),
                         [](const testing::TestParamInfo<ModeClicks>& info) {
                             // Joins what follows the prefix of each button: RT then RC gives
                             // "RTRC". No clicks would give an empty name, which GoogleTest does
                             // not accept, hence "NoClick".
                             std::string name;
                             for (const char* button : info.param.buttons) {
                                 name += std::string(button).substr(11); // after "SpeedButton"
                             }
                             return name.empty() ? std::string("NoClick") : name;
                         });

// A flat reset strip, the picker it resets and what that picker shows after a reset, when the
// clock has moved on to 19 May 2026, 10:50:30.
struct ResetCase {
    const char* strip;
    const char* picker;
    // Compared with the mode to decide whether the strip should respond at all.
    bool inRealTimeBox;
    // Computes the expected value from the one shown before the click, so that the part a reset
    // leaves alone is checked too.
    QDateTime (*reset)(QDateTime shown);
};

struct ResetInMode {
    ResetCase reset;
    bool realTimeMode;
};

void PrintTo(const ResetInMode& c, std::ostream* os) {
    *os << c.reset.strip << (c.realTimeMode ? " in real-time mode" : " in countdown mode");
}

class ResetStripTest : public TimerFormTest, public testing::WithParamInterface<ResetInMode> {};

TEST_P(ResetStripTest, OnlyTheStripsOfTheEnabledBoxRespond) {
    const ResetCase& reset = GetParam().reset;
    if (GetParam().realTimeMode) {
        click("SpeedButtonRT");
    }
    // Two days and 30 minutes, 174600 seconds, take the clock from 17 May 10:20:30 to 19 May
    // 10:50:30. Both date and time now differ from what the pickers show, so a reset is visible.
    clock.advanceSeconds(2 * 86400 + 30 * 60);
    // Read after the clock has moved, so only the click lies between the two readings.
    const QDateTime before = shownBy(reset.picker)->dateTime();

    click(reset.strip);

    // True when both are true or both false: SpeedButton1 is outside the real-time box, so it
    // responds in countdown mode and is ignored in real-time mode.
    const bool responds = reset.inRealTimeBox == GetParam().realTimeMode;
    EXPECT_EQ(shownBy(reset.picker)->dateTime(), responds ? reset.reset(before) : before);
}

// Each function replaces only the date or only the time and carries the rest over, with the time
// specification. SpeedButton3 expects the clock's own time, 10:50:30, without the hour ahead that
// the picker opens with.
const ResetCase Strips[] = {
    {"SpeedButton1", "TimePickerRC", false,
     [](QDateTime shown) {
         return QDateTime(shown.date(), QTime(0, 0, 0), shown.timeSpec());
     }},
    {"SpeedButton2", "DatePicker", true,
     [](QDateTime shown) {
         return QDateTime(QDate(2026, 5, 19), shown.time(), shown.timeSpec());
     }},
    {"SpeedButton3", "TimePickerRT", true,
     [](QDateTime shown) {
         return QDateTime(shown.date(), QTime(10, 50, 30), shown.timeSpec());
     }},
};

INSTANTIATE_TEST_SUITE_P(
    Strips, ResetStripTest,
    testing::Values(ResetInMode{Strips[0], false}, ResetInMode{Strips[0], true},
                    ResetInMode{Strips[1], false}, ResetInMode{Strips[1], true},
                    ResetInMode{Strips[2], false}, ResetInMode{Strips[2], true}),
    [](const testing::TestParamInfo<ResetInMode>& info) {
        // Gives names such as "SpeedButton1_TimePickerRC_InCountdownMode", without the spaces that
        // PrintTo writes, as test names may not hold any.
        return std::string(info.param.reset.strip) + "_" + info.param.reset.picker + "_In" +
               (info.param.realTimeMode ? "RealTimeMode" : "CountdownMode");
    });

TEST_F(TimerFormTest, ResettingTheDateTicksTheDatePickerThatTheUserUnticked) {
    // The reset strip and the tick box lie in the real-time box, which is disabled when the window
    // opens.
    click("SpeedButtonRT");
    auto* tick = control("DatePicker")->findChild<QCheckBox*>();
    click(tick);
    // Stops here if the click did not untick the box, because the final check would then pass
    // without the reset doing anything.
    ASSERT_FALSE(tick->isChecked());

    click("SpeedButton2");

    EXPECT_TRUE(tick->isChecked());
    EXPECT_EQ(shownBy("DatePicker")->date(), QDate(2026, 5, 17));
}

} // namespace
