// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/TimerFormTest.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The control that has the keyboard focus: a picker or the radio group rather than its part.
std::string focusedControl() {
    // Keyboard focus sits on the innermost widget, which may be a part with no name the tests
    // know, so the name is looked up one level higher where needed.
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return "nothing";
    }
    const QWidget* parent = focused->parentWidget();
    // A picker hands its focus to an inner field through a focus proxy, which identifies it. The
    // radio group is recognised by its name instead, because the focus lies on one of its buttons.
    if (parent != nullptr && (parent->focusProxy() == focused ||
                              parent->objectName() == QLatin1String("RadioGroupAction"))) {
        return parent->objectName().toStdString();
    }
    return focused->objectName().toStdString();
}

// In each mode, Tab from the mode's first picker walks the enabled controls in the stored tab
// order and comes back round.
struct TabCase {
    // The object name of the mode button to click, which also gives the test its name.
    const char* mode;
    // Starts with the picker that the test clicks to place the focus. The return to it at the end
    // is not listed; the test adds it.
    std::vector<std::string> order;
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.mode;
}

class TabOrderTest : public TimerFormTest, public testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, TabWalksTheEnabledControlsInTheStoredOrder) {
    click(GetParam().mode);
    // This click gives the walk its starting point, since the mode buttons take no focus
    // themselves.
    click(GetParam().order.front().c_str());
    std::vector<std::string> walked{focusedControl()};
    // One Tab per listed control, so the last one has to wrap round. In countdown mode 7 Tabs give
    // 8 entries, the first and last both TimePickerRC.
    for (std::size_t i = 0; i < GetParam().order.size(); ++i) {
        // The focus widget is asked for anew each time, because every Tab has to go to the control
        // that the previous one reached.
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
        // Cuts the 11 characters of the prefix: "SpeedButtonRC" becomes "RCMode".
        return std::string(info.param.mode).substr(11) + "Mode"; // after "SpeedButton"
    });

// What a screen reader says for each control.
struct ReaderCase {
    // The object name, which also names the test, so a control may be listed only once.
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
    // A picker's focus lands on its inner field, and a reader then speaks that field's name. Both
    // therefore need the same name; controls without a proxy skip this check.
    if (QWidget* field = widget->focusProxy()) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                  QString::fromUtf8(GetParam().name))
            << "where the focus goes";
    }
}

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

// Each part of the window that a reader can land on and that the user can work, as the reader
// says it: its role and name, and the name of what holds it.
std::vector<std::string> operableParts(QAccessibleInterface& holder) {
    // Collects depth first: a part comes before the parts inside it, and siblings keep the order
    // of the accessibility tree.
    std::vector<std::string> parts;
    for (int i = 0; i < holder.childCount(); ++i) {
        QAccessibleInterface* part = holder.child(i);
        // Skipping an invisible part also skips everything below it.
        if (part == nullptr || part->state().invisible) {
            continue;
        }
        switch (part->role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
        case QAccessible::ButtonDropDown:
            // The name is put in quotes so that a missing one shows up as two adjacent quotes,
            // which the test below searches for. The role appears as its number.
            parts.push_back(holder.text(QAccessible::Name).toStdString() + " > " +
                            std::to_string(part->role()) + " \"" +
                            part->text(QAccessible::Name).toStdString() + '"');
            break;
        default:
            break;
        }
        // Descends whatever the role was, so operable parts inside a plain group or pane are found
        // although the group itself is not listed. Each level passes itself on as the holder.
        for (std::string& inner : operableParts(*part)) {
            parts.push_back(std::move(inner));
        }
    }
    return parts;
}

TEST_F(TimerFormTest, EveryPartThatAReaderReachesHasAName) {
    click("SpeedButtonRT");
    const std::vector<std::string> parts =
        operableParts(*QAccessible::queryAccessibleInterface(form.get()));
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(parts.empty());
    for (const std::string& part : parts) {
        EXPECT_EQ(part.find("\"\""), std::string::npos) << part;
    }
    // The date picker's tick box and drop-down button, beside its text field.
    auto* picker = control("DatePicker");
    // These two are also asked by their exact names, because the search above only proves that a
    // name is not empty.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker->findChild<QCheckBox*>())
                  ->text(QAccessible::Name),
              "Use this date");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker->findChild<QToolButton*>())
                  ->text(QAccessible::Name),
              "Open calendar");
}

// The mode buttons take no focus; Ctrl+1 and Ctrl+2 work them from the keyboard.
TEST_F(TimerFormTest, TheModeButtonsTellTheirShortcuts) {
    for (const auto& [name, key] :
         {std::pair{"SpeedButtonRT", "Ctrl+1"}, std::pair{"SpeedButtonRC", "Ctrl+2"}}) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control(name));
        // The shortcut is told in the description, apart from the name: SpeedButtonRT reads
        // "Shortcut: Ctrl+1".
        EXPECT_EQ(reader->text(QAccessible::Description), QStringLiteral("Shortcut: ") + key)
            << name;
    }
}

// Everything of the window that a mode switch may change, and what the controls hold.
std::string windowState(const QWidget& form) {
    // Flattens the state into one line of text, starting like "SpeedButtonRT down; SpeedButtonRC
    // up; ". Two windows can then be compared with a single equality, and a failure prints both in
    // full.
    std::ostringstream state;
    for (const char* name : {"SpeedButtonRT", "SpeedButtonRC"}) {
        const bool down = form.findChild<TSpeedButton*>(QLatin1String(name))->Down();
        state << name << (down ? " down; " : " up; ");
    }
    for (const char* name : {"GroupBoxRT", "GroupBoxRC"}) {
        const bool enabled = form.findChild<TGroupBox*>(QLatin1String(name))->Enabled();
        state << name << (enabled ? " on; " : " off; ");
    }
    // Pickers and labels are listed beside their group boxes, so a box that switches without its
    // contents gives a different text.
    for (const char* name :
         {"DatePicker", "TimePickerRT", "Label1", "Label2", "TimePickerRC", "Label3"}) {
        const bool enabled = form.findChild<QWidget*>(QLatin1String(name))->isEnabled();
        state << name << (enabled ? " on; " : " off; ");
    }
    for (const char* name : {"DatePicker", "TimePickerRT", "TimePickerRC"}) {
        // The text belongs to the inner field behind the picker's focus proxy. Reading it as a
        // property avoids depending on the field's class.
        const QWidget* field = form.findChild<QWidget*>(QLatin1String(name))->focusProxy();
        state << name << " shows " << field->property("text").toString().toStdString() << "; ";
    }
    // The focus is part of the state because a mode switch can disable the box that holds it, and
    // the key and the click must then leave it in the same place.
    state << "AppEdit holds " << form.findChild<TEdit*>("AppEdit")->Text().toStdString()
          << "; action " << form.findChild<TRadioGroup*>("RadioGroupAction")->ItemIndex()
          << "; focus on " << focusedControl();
    return state.str();
}

// A keyboard user in `focus` chooses these modes one after the other.
struct ModeKeysCase {
    const char* name;
    const char* startMode; // the mode button clicked before the focus is put
    const char* focus;
    // May repeat a button, to press the key of a mode that is already chosen. It must not be
    // empty, since the test takes the expected mode from the last entry.
    std::vector<const char*> modeButtons;
};

void PrintTo(const ModeKeysCase& c, std::ostream* os) {
    *os << c.name;
}

class ModeShortcutTest : public TimerFormTest, public testing::WithParamInterface<ModeKeysCase> {
protected:
    // The window's state after each mode chosen, by its key or by a click on its button.
    std::vector<std::string> chooseModes(bool byKey) {
        click(GetParam().startMode);
        // The focus is set directly, not by a click, because a click would also work the control:
        // on ButtonStart it would start the countdown.
        control(GetParam().focus)->setFocus(Qt::TabFocusReason);
        // The state before the first choice is kept as well, so the result has one entry more than
        // there are buttons: three buttons give four states.
        std::vector<std::string> states{windowState(*form)};
        for (const char* name : GetParam().modeButtons) {
            auto* button = control<TSpeedButton>(name);
            if (byKey) {
                pressShortcutOf(*button);
            } else {
                click(button);
            }
            states.push_back(windowState(*form));
        }
        return states;
    }

    // Returns void because GoogleTest's ASSERT macros need that, which is why these checks are not
    // in chooseModes. A failed one leaves only this helper, and the caller goes on.
    void pressShortcutOf(TSpeedButton& button) {
        const Qt::Key digit =
            button.objectName() == QLatin1String("SpeedButtonRT") ? Qt::Key_1 : Qt::Key_2;
        // Sent to the window and not to the button, so that Qt's shortcut handling has to find the
        // button while the focus is elsewhere.
        QTest::keyClick(form->windowHandle(), digit, Qt::ControlModifier);
        // The key presses the button for a moment, as Qt shows a click by key, then clicks it.
        ASSERT_TRUE(button.isDown()) << "the key reached " << button.objectName().toStdString();
        // The click follows when the button comes up again. A state recorded before that would
        // still show the old mode.
        ASSERT_TRUE(QTest::qWaitFor([&button] { return !button.isDown(); }));
    }
};

TEST_P(ModeShortcutTest, TheKeySwitchesTheModeExactlyAsAClickDoes) {
    const std::vector<std::string> byKeys = chooseModes(true);
    // The second run needs a new window; otherwise it would start with the focus and values that
    // the first run left behind.
    form.reset();
    createAndShow();
    const std::vector<std::string> byClicks = chooseModes(false);
    EXPECT_EQ(byKeys, byClicks);
    // Equal histories alone would also come from keys and clicks that both do nothing, so the
    // final mode is checked against the last button as well.
    const bool realTime = std::string(GetParam().modeButtons.back()) == "SpeedButtonRT";
    EXPECT_EQ(control<TSpeedButton>("SpeedButtonRT")->Down(), realTime);
    EXPECT_EQ(control<TGroupBox>("GroupBoxRT")->Enabled(), realTime);
    EXPECT_EQ(control<TGroupBox>("GroupBoxRC")->Enabled(), !realTime);
}

// Two cases choose a mode that is already on: the edit case presses Ctrl+1 twice, and the actions
// case begins with Ctrl+2 in countdown mode.
INSTANTIATE_TEST_SUITE_P(
    Keys, ModeShortcutTest,
    testing::Values(
        // the countdown's box, holding the focus, is disabled by the first key
        ModeKeysCase{"FromTheCountdownPicker",
                     "SpeedButtonRC",
                     "TimePickerRC",
                     {"SpeedButtonRT", "SpeedButtonRC"}},
        // the key types nothing into the edit
        ModeKeysCase{"FromTheApplicationEdit",
                     "SpeedButtonRC",
                     "AppEdit",
                     {"SpeedButtonRT", "SpeedButtonRT", "SpeedButtonRC"}},
        ModeKeysCase{
            "FromTheDatePicker", "SpeedButtonRT", "DatePicker", {"SpeedButtonRC", "SpeedButtonRT"}},
        ModeKeysCase{"FromTheActions",
                     "SpeedButtonRC",
                     "RadioGroupAction",
                     {"SpeedButtonRC", "SpeedButtonRT"}},
        ModeKeysCase{"FromStart", "SpeedButtonRT", "ButtonStart", {"SpeedButtonRC"}}),
    [](const testing::TestParamInfo<ModeKeysCase>& info) { return std::string(info.param.name); });

TEST_F(TimerFormTest, TheBigLabelsAreReadAsTheirTextsWhileTheCreditButtonKeepsItsName) {
    // TLText is empty until a countdown starts, so without this click its text would be compared
    // as an empty one.
    click("ButtonStart");
    // Entering the button puts the credit into its caption. The name must stay "About" all the
    // same, so that a reader does not announce the credit as the button's name.
    moveOver("SpeedButton4");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(control("SpeedButton4"))->text(QAccessible::Name),
        "About");
    for (const char* name : {"TLText", "CurrTimeLabel"}) {
        // The expected name is taken from the label itself, as both texts change while the window
        // runs.
        const QString text = qobject_cast<QLabel*>(control(name))->text();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control(name))->text(QAccessible::Name),
                  text)
            << name;
    }
}

} // namespace
