/*
 * Checks that the form can be used without a mouse or without seeing it: the Tab key visits the
 * enabled controls in a fixed order, and controls give a screen reader the expected name. Both
 * suites look past the outer control to the inner widget that really takes the focus, because a
 * picker hands the focus to a part of itself. The last test checks names that could be disturbed
 * by texts changing at run time.
 */
#include "tests/ui/TimerFormTest.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

namespace {

// The control that has the keyboard focus: a picker or the radio group rather than its part.
std::string focusedControl() {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return "nothing";
    }
    const QWidget* parent = focused->parentWidget();
    // Two ways to recognise a part: a picker names the focused field as its focus proxy, while in
    // the radio group any of the buttons may hold the focus, so the group is known by its name.
    if (parent != nullptr && (parent->focusProxy() == focused ||
                              parent->objectName() == QLatin1String("RadioGroupAction"))) {
        return parent->objectName().toStdString();
    }
    return focused->objectName().toStdString();
}

// In each mode, Tab from the mode's first picker walks the enabled controls in the stored tab
// order and comes back round.
struct TabCase {
    // The mode button to press, followed by the controls in the order of the walk. The first one
    // is also the starting point, so the list must not be empty.
    const char* mode;
    std::vector<std::string> order;
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.mode;
}

class TabOrderTest : public TimerFormTest, public testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, TabWalksTheEnabledControlsInTheStoredOrder) {
    // The mode comes first, because it decides which picker is enabled and can take the focus from
    // the next click.
    click(GetParam().mode);
    click(GetParam().order.front().c_str());
    std::vector<std::string> walked{focusedControl()};
    // One Tab for each control, so the walk has one name more than the list. With seven controls
    // in countdown mode, the eighth name must be the first one again.
    for (std::size_t i = 0; i < GetParam().order.size(); ++i) {
        // Asks for the focused widget anew each time, since every Tab may have moved the focus to
        // another one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(focusedControl());
    }
    std::vector<std::string> expected = GetParam().order;
    expected.push_back(expected.front());
    EXPECT_EQ(walked, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TabOrderTest,
    testing::Values(TabCase{"SpeedButtonRC",
                            {"TimePickerRC", "RadioGroupAction", "ButtonStart", "ButtonCancel",
                             "ButtonClose", "CheckBoxOldApp", "AppEdit"}},
                    TabCase{"SpeedButtonRT",
                            {"DatePicker", "TimePickerRT", "RadioGroupAction", "ButtonStart",
                             "ButtonCancel", "ButtonClose", "CheckBoxOldApp", "AppEdit"}}),
    [](const testing::TestParamInfo<TabCase>& info) {
        return std::string(info.param.mode).substr(11) + "Mode"; // after "SpeedButton"
    });

// What a screen reader says for each control.
struct ReaderCase {
    const char* control;
    const char* name;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.control;
}

class ScreenReaderTest : public TimerFormTest, public testing::WithParamInterface<ReaderCase> {};

TEST_P(ScreenReaderTest, EveryControlHasANameThatTellsItFromTheOthers) {
    QWidget* widget = control(GetParam().control);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    // A screen reader announces the widget that holds the focus. Where that is an inner field, it
    // must carry the same name as the control around it.
    if (QWidget* field = widget->focusProxy()) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                  QString::fromUtf8(GetParam().name))
            << "where the focus goes";
    }
}

// Names are compared exactly, so the blank at the end of "Reverse Count " belongs to the expected
// value.
INSTANTIATE_TEST_SUITE_P(
    Controls, ScreenReaderTest,
    testing::Values(ReaderCase{"SpeedButtonRT", "Real time mode"},
                    ReaderCase{"SpeedButtonRC", "Countdown mode"},
                    ReaderCase{"SpeedButton4", "About"}, ReaderCase{"GroupBoxRT", "Real Time Off"},
                    ReaderCase{"Label1", "Date"}, ReaderCase{"Label2", "Time"},
                    ReaderCase{"SpeedButton2", "Reset date"},
                    ReaderCase{"SpeedButton3", "Reset time"}, ReaderCase{"DatePicker", "Date"},
                    ReaderCase{"TimePickerRT", "Time"}, ReaderCase{"GroupBoxRC", "Reverse Count "},
                    ReaderCase{"Label3", "Time"}, ReaderCase{"SpeedButton1", "Reset countdown"},
                    ReaderCase{"TimePickerRC", "Countdown"}, ReaderCase{"ButtonStart", "Start"},
                    ReaderCase{"ButtonCancel", "Cancel"}, ReaderCase{"RadioGroupAction", "Action"},
                    ReaderCase{"GroupBoxTL", "Time Left"}, ReaderCase{"ButtonClose", "Exit"},
                    ReaderCase{"GroupBoxCurrTime", "Current Time"},
                    ReaderCase{"CheckBoxOldApp", "Close Old APPS"},
                    ReaderCase{"AppEdit", "Application to close"}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.control); });

// Starting fills the time-left label, and hovering puts the credit into the button's caption. The
// labels must be read as their current text, whereas the button must keep its fixed name in spite
// of the new caption.
TEST_F(TimerFormTest, TheBigLabelsAreReadAsTheirTextsWhileTheCreditButtonKeepsItsName) {
    click("ButtonStart");
    moveOver("SpeedButton4");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(control("SpeedButton4"))->text(QAccessible::Name),
        "About");
    for (const char* name : {"TLText", "CurrTimeLabel"}) {
        // Text and name are read one right after the other without running the event loop, so no
        // tick can change the label in between.
        const QString text = qobject_cast<QLabel*>(control(name))->text();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control(name))->text(QAccessible::Name),
                  text)
            << name;
    }
}

} // namespace
