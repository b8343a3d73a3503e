// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/TimerFormTest.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <string>

namespace {

// Compared with the caption before, during and after the pointer's visit, so the same text serves
// for its appearing and its staying.
const QString Credit = QStringLiteral("Written By Quillfen");

// Where the pointer goes after it has entered the credit button, and whether the credit stays.
struct CreditCase {
    const char* name;
    // The target is a function, not a point, because the parameters are built before a form
    // exists. The test calls it with its own form and gets a point in that form's coordinates.
    QPoint (*place)(const TTimerForm& form);
    bool creditStays;
};

// GoogleTest finds this through the parameter's namespace and prints the name in its messages
// instead of the raw bytes.
void PrintTo(const CreditCase& c, std::ostream* os) {
    *os << c.name;
}

// Searches at any depth and maps the centre into the form's coordinates, so a picker nested in a
// group box works as well. The name has to exist on the form, since the result is used unchecked.
QPoint centreOf(const TTimerForm& form, const char* name) {
    const QWidget* target = form.findChild<QWidget*>(QLatin1String(name));
    return target->mapTo(&form, target->rect().center());
}

class CreditTest : public TimerFormTest, public testing::WithParamInterface<CreditCase> {};

TEST_P(CreditTest, TheCreditShowsOverItsButtonUntilThePointerCrossesBareOrDisabledSurface) {
    auto* button = control<TSpeedButton>("SpeedButton4");
    EXPECT_TRUE(button->Caption().isEmpty());
    moveOver("SpeedButton4");
    EXPECT_EQ(button->Caption(), Credit);

    // The pointer leaves the button here in every case; only the kind of surface it lands on
    // differs.
    moveTo(GetParam().place(*form));

    // A null QString equals an empty one, so the expected value for a cleared credit is simply
    // QString().
    EXPECT_EQ(button->Caption(), GetParam().creditStays ? Credit : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CreditTest,
    testing::Values(
        // between the two mode buttons, where no control lies
        CreditCase{"BareWindow",
                   [](const TTimerForm& form) { return QPoint(form.scale(10), form.scale(88)); },
                   false},
        // the real-time box is disabled in countdown mode, and so is everything in it
        CreditCase{"DisabledGroupBox",
                   [](const TTimerForm& form) { return centreOf(form, "GroupBoxRT"); }, false},
        CreditCase{"DisabledPickerInside",
                   [](const TTimerForm& form) { return centreOf(form, "TimePickerRT"); }, false},
        CreditCase{"EnabledCheckBox",
                   [](const TTimerForm& form) { return centreOf(form, "CheckBoxOldApp"); }, true},
        CreditCase{"EnabledCountdownBox",
                   [](const TTimerForm& form) { return centreOf(form, "TimePickerRC"); }, true}),
    [](const testing::TestParamInfo<CreditCase>& info) { return std::string(info.param.name); });

// Compared character by character: the two spaces before the bracket, the tabs and the space after
// "minutes" all count.
const QString AboutText = QStringLiteral("Written By Quillfen  [30.10.2000]\n\n"
                                         "Note:  use mouse wheel for changing time and date\n"
                                         "       Wheel:\t\t seconds or days\n"
                                         "       Wheel+WheelPress:\t decimal seconds\n"
                                         "       Wheel+Alt:\t\t minutes \n"
                                         "       Wheel+Shift/Ctrl:\t hours");

TEST_F(TimerFormTest, AboutBoxShowsTheWheelNotesEscapeClosesItAndTheCountdownGoesOnMeanwhile) {
    // The stored duration is 2 seconds, so 8 steps make 10 and leave the countdown far from its
    // end while the box is open.
    stepCountdownSeconds(8);
    ASSERT_EQ(shownBy("TimePickerRC")->text(), "00:00:10");
    click("ButtonStart");
    auto* timeLeft = control<TLabel>("TLText");
    ASSERT_EQ(timeLeft->text(), "00:00:10");

    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool tickedWhileOpen = false;
    bool answered = false;
    // The answer has to be in place before the click that opens the box. It only records what it
    // sees into the locals above, and the checks follow once the box is gone.
    ModalBox::setAnswer([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        icon = box.icon();
        for (const QAbstractButton* button : box.buttons()) {
            buttons.append(button->text());
        }
        // Waiting runs the event loop inside the open box. The first tick, from 10 to 9, can only
        // be seen here if the box does not hold up the countdown's timer.
        tickedWhileOpen = QTest::qWaitFor([timeLeft] { return timeLeft->text() == "00:00:09"; });
        answered = true;
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    click("SpeedButton4");

    // Guards the checks below: if no box had opened, the recorded values would be just their
    // initial ones.
    EXPECT_TRUE(answered);
    EXPECT_EQ(caption, "Information");
    EXPECT_EQ(text, AboutText);
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, QStringList{"OK"});
    EXPECT_TRUE(tickedWhileOpen) << "the time left shows " << timeLeft->text().toStdString();
    EXPECT_EQ(form->windowTitle(), "Timer Started ...");
    EXPECT_FALSE(QApplication::activeModalWidget()) << "Escape closes the box";
}

} // namespace
