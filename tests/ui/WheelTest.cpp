// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/WidgetInput.h"
#include "tests/ui/TimerFormTest.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TLabel.h"

#include <QApplication>
#include <QDateTime>
#include <QRadioButton>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns the wheel over controls of a newly started window and checks what the pickers show.
// Depending on the focus, one notch can enter the window's wheel handling more than once, and the
// expected values count these entries: the third is the first to take effect, then the fifth, the
// seventh and so on. So a test places the focus first, turns the wheel, and then reads the texts.
// The cases cover the countdown under different focus, disabled pickers, and controls that are no
// picker.
constexpr int Toward = -120; // one notch toward the user: later

// The real window just started, turned with the wheel as the window system delivers it: to the
// window, marked spontaneous, at the middle of a control.
class WheelTest : public TimerFormTest {
protected:
    // The leading :: is needed: without it the name would find this member, which hides the free
    // function.
    void wheelOver(const char* name) const { ::wheelOver(*control(name), QPoint(0, Toward)); }

    // Gives the focus to a control, the radio group to its chosen button; nullptr: to no control.
    QWidget* focusOn(const char* name) const {
        if (name == nullptr) {
            if (QWidget* focused = form->focusWidget()) {
                focused->clearFocus();
            }
            EXPECT_EQ(form->focusWidget(), nullptr);
            return nullptr;
        }
        QWidget* target = control(name);
        // A control without radio buttons stays the target, as does a group with none chosen.
        for (QRadioButton* item : target->findChildren<QRadioButton*>()) {
            if (item->isChecked()) {
                target = item;
            }
        }
        target->setFocus(Qt::TabFocusReason);
        QWidget* focused = form->focusWidget();
        // A picker hands its focus to its proxy, the inner editor. The widget that really holds
        // the focus is returned, for callers to compare with later.
        EXPECT_TRUE(focused == target || focused == target->focusProxy()) << name;
        return focused;
    }

    // Sets the picker directly, without mouse or keyboard input. The parts must not be negative,
    // since they are cast to unsigned.
    void setCountdown(int hour, int minute, int second) const {
        form->TimePickerRC->setTime(timeValue(static_cast<std::uint16_t>(hour),
                                              static_cast<std::uint16_t>(minute),
                                              static_cast<std::uint16_t>(second), 0));
    }
};

// Where the focus is when the program has just started, and what TimePickerRC, at 00:10:00 under
// the pointer, shows after each notch toward the user.
struct StartCase {
    const char* focus;
    // Its length also sets how many notches the test turns.
    std::vector<const char*> shownAfterNotch;
};

std::string startName(const StartCase& c) {
    return c.focus ? c.focus : "NoControl";
}

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << startName(c);
}

class JustStarted : public WheelTest, public testing::WithParamInterface<StartCase> {};

// Reads the text after each notch and not just at the end, because the steps are uneven: a notch
// may move the countdown by nothing, one second or two.
TEST_P(JustStarted, NotchesOverTheCountdownStepItByTheWindowsTheMessageReaches) {
    setCountdown(0, 10, 0);
    QWidget* focused = focusOn(GetParam().focus);
    std::vector<QString> shown;
    for (std::size_t notch = 0; notch < GetParam().shownAfterNotch.size(); ++notch) {
        wheelOver("TimePickerRC");
        shown.push_back(shownBy("TimePickerRC")->text());
    }
    EXPECT_EQ(shown, std::vector<QString>(GetParam().shownAfterNotch.begin(),
                                          GetParam().shownAfterNotch.end()));
    // Holds for the case without a focused control too: both sides are then null.
    EXPECT_EQ(QApplication::focusWidget(), focused) << "the wheel moves no focus";
}

// After n entries the countdown has moved (n - 1) / 2 seconds, rounded down. Two entries a notch
// (ButtonStart, AppEdit) make 2, 4, 6, 8 and so 0, 1, 2, 3 seconds. Three a notch (TimePickerRC,
// RadioGroupAction) make 3, 6, 9, 12 and so 1, 2, 4, 5. One a notch (no control) makes 1 to 5 and
// so 0, 0, 1, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Focus, JustStarted,
    testing::Values(StartCase{"ButtonStart", {"00:10:00", "00:10:01", "00:10:02", "00:10:03"}},
                    StartCase{"TimePickerRC", {"00:10:01", "00:10:02", "00:10:04", "00:10:05"}},
                    StartCase{"RadioGroupAction", {"00:10:01", "00:10:02", "00:10:04", "00:10:05"}},
                    StartCase{"AppEdit", {"00:10:00", "00:10:01", "00:10:02", "00:10:03"}},
                    StartCase{nullptr,
                              {"00:10:00", "00:10:00", "00:10:01", "00:10:01", "00:10:02"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return startName(info.param); });

// A picker of the mode that is not chosen, disabled, and how far one step moves it.
struct DisabledCase {
    const char* modeButton;
    const char* picker;
    // One step is a second for the time pickers and a day for DatePicker; the unused unit is 0, so
    // one sum serves both.
    int seconds;
    int days;
};

void PrintTo(const DisabledCase& c, std::ostream* os) {
    *os << c.picker;
}

class DisabledPicker : public WheelTest, public testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledPicker, IsSteppedAllTheSame) {
    click(GetParam().modeButton);
    ASSERT_FALSE(control(GetParam().picker)->isEnabled());
    // Set after the click, which may itself move the focus. With ButtonStart focused a notch makes
    // two entries, so the third, the first to take effect, comes with the second notch.
    focusOn("ButtonStart");
    const QDateTime before = shownBy(GetParam().picker)->dateTime();

    wheelOver(GetParam().picker);
    EXPECT_EQ(shownBy(GetParam().picker)->dateTime(), before) << "the first notch does nothing";
    wheelOver(GetParam().picker);
    EXPECT_EQ(shownBy(GetParam().picker)->dateTime(),
              before.addDays(GetParam().days).addSecs(GetParam().seconds));
}

INSTANTIATE_TEST_SUITE_P(OtherMode, DisabledPicker,
                         testing::Values(DisabledCase{"SpeedButtonRC", "TimePickerRT", 1, 0},
                                         DisabledCase{"SpeedButtonRC", "DatePicker", 0, 1},
                                         DisabledCase{"SpeedButtonRT", "TimePickerRC", 1, 0}),
                         [](const testing::TestParamInfo<DisabledCase>& info) {
                             return std::string(info.param.picker);
                         });

class OverNoPicker : public WheelTest, public testing::WithParamInterface<const char*> {};

TEST_P(OverNoPicker, AnEntryThatTakesEffectMovesNothingAndResetsTheCounter) {
    setCountdown(0, 10, 0);
    // With the focus here one notch makes three entries, enough for one to take effect although
    // the pointer is over no picker.
    focusOn("TimePickerRC");
    std::vector<QString> pickers;
    for (const char* name : {"DatePicker", "TimePickerRT", "TimePickerRC"}) {
        pickers.push_back(shownBy(name)->text());
    }
    // The labels can be compared as text because the window runs on a fake wall clock that this
    // test leaves alone.
    const QString timeLeft = form->TLText->text();
    const QString clockText = form->CurrTimeLabel->text();

    wheelOver(GetParam());

    std::vector<QString> after;
    for (const char* name : {"DatePicker", "TimePickerRT", "TimePickerRC"}) {
        after.push_back(shownBy(name)->text());
    }
    EXPECT_EQ(after, pickers);
    EXPECT_EQ(form->TLText->text(), timeLeft);
    EXPECT_EQ(form->CurrTimeLabel->text(), clockText);
    EXPECT_EQ(form->FWheelStep(), 1.0) << "the third entry took effect";
    EXPECT_EQ(form->FWheelCount(), 2) << "and reset the counter";

    // Entries 4, 5 and 6: only the fifth takes effect.
    wheelOver("TimePickerRC");
    EXPECT_EQ(shownBy("TimePickerRC")->text(), "00:10:01");
}

INSTANTIATE_TEST_SUITE_P(Pointer, OverNoPicker,
                         testing::Values("TLText", "CurrTimeLabel", "ButtonCancel"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
