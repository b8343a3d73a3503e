// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Exceptions.h"
#include "tests/support/WidgetInput.h"
#include "tests/toolkit/ToolkitTestApp.h"
#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TRadioGroup.h"

#include <QDateTimeEdit>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// 12 March 2000 at 00:00:02, as the window stores its countdown.
constexpr TDateTime StoredDuration = 36597.000023148146;

// Turns the wheel over a plain Qt field and checks what reaches the form's OnMouseWheel. Wheel
// events add up to messages of one notch, 120 or -120; each message then climbs from the focused
// control through its parents to the form, and the form's handler is entered once for each window
// on that way, until it reports the message handled or throws. The fixture records each entry in
// order, so the length of the list tells how far a message came. The parameterised suites vary the
// focus, the turning, the held keys and the middle button in turn.
struct Entry {
    TShiftState shift;
    int wheelDelta;
    TPoint mousePos;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The shift state is not printed, so two entries that differ only in it look alike in a failure
// message.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "delta " << e.wheelDelta << " at (" << e.mousePos.X << ", " << e.mousePos.Y << ")";
}

// A form with one control of each kind that can hold the focus, and under the pointer a plain Qt
// date-time field, which would take the focus and step itself if it saw the wheel. Every entry of
// the form's OnMouseWheel is recorded.
class WheelRoutingTest : public ::testing::Test {
protected:
    // The controls are made here and not in a constructor because the ASSERT macros return from
    // the function, which a constructor does not allow.
    void SetUp() override {
        form.resize(480, 220);
        button = new TButton(&form);
        button->setGeometry(10, 10, 80, 30);
        checkBox = new TCheckBox(&form);
        checkBox->setGeometry(100, 10, 80, 30);
        edit = new TEdit(&form);
        edit->setGeometry(190, 10, 80, 30);
        datePicker = new TDateTimePicker(dtkDate, true, StoredDuration, &form);
        datePicker->setGeometry(280, 10, 190, 30);
        box = new TGroupBox(&form);
        box->setGeometry(10, 50, 220, 60);
        // Its parent is the group box, not the form, which puts a third window on the way up:
        // picker, box, form.
        boxedPicker = new TDateTimePicker(dtkTime, false, StoredDuration, box);
        boxedPicker->setGeometry(10, 20, 200, 30);
        radios = new TRadioGroup(&form);
        radios->setGeometry(240, 50, 120, 90);
        radios->setItems({QStringLiteral("PowerOff"), QStringLiteral("ReBoot")});
        underPointer = new QDateTimeEdit(&form);
        underPointer->setGeometry(10, 150, 200, 30);
        // The parameterised tests find their controls by these names and also use them as test
        // names, so they may hold only letters and digits.
        button->setObjectName(QStringLiteral("PushButton"));
        checkBox->setObjectName(QStringLiteral("CheckBox"));
        edit->setObjectName(QStringLiteral("EditBox"));
        datePicker->setObjectName(QStringLiteral("PickerOnTheForm"));
        boxedPicker->setObjectName(QStringLiteral("PickerInAGroupBox"));
        // The radio buttons exist only after setItems(), so this lookup has to follow it. The
        // second button gets the name.
        radios->findChildren<QRadioButton*>().at(1)->setObjectName(
            QStringLiteral("RadioButtonInARadioGroup"));
        form.OnMouseWheel = [this](TShiftState shift, int delta, TPoint pos, bool& handled) {
            EXPECT_FALSE(handled);
            // Recorded before onEntry runs, so that entries.size() inside onEntry already counts
            // the current entry, even if onEntry then throws.
            entries.push_back({shift, delta, pos});
            if (onEntry) {
                onEntry(handled);
            }
        };
        ASSERT_TRUE(showWindow(form));
        form.activateWindow();
        // A widget reports hasFocus() only in the active window, so the focus checks would fail
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The reference value for expectThePointedWidgetUntouched(), read before any wheel event
        // is sent.
        shownBefore = underPointer->dateTime();
    }

    // Null takes the focus away from whichever control has it, leaving the form as the only window
    // a message reaches.
    void focusOn(QWidget* control) {
        if (control == nullptr) {
            if (QWidget* focused = form.focusWidget()) {
                focused->clearFocus();
            }
            return;
        }
        control->setFocus(Qt::TabFocusReason);
        // A composite control may pass the focus to an inner widget through its focus proxy, and
        // that counts as having it. A failure here returns from this helper only; the test itself
        // runs on.
        ASSERT_TRUE(control->hasFocus() ||
                    (control->focusProxy() != nullptr && control->focusProxy()->hasFocus()));
    }

    // The centre of the field in the window's coordinates; the handler is given the same point in
    // screen coordinates, which pointerOnScreen() works out for the comparison.
    QPoint pointer() const { return inWindow(*underPointer, underPointer->rect().center()); }
    TPoint pointerOnScreen() const {
        const QPoint global = form.mapToGlobal(pointer());
        return TPoint{global.x(), global.y()};
    }

    // A wheel event as the window system hands it to the form's window.
    void wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButtons buttons = Qt::NoButton) {
        wheelOver(*underPointer, angleDelta, modifiers, buttons);
    }

    void expectThePointedWidgetUntouched() const {
        EXPECT_EQ(underPointer->dateTime(), shownBefore) << "Qt's own wheel stepped the field";
        EXPECT_FALSE(underPointer->hasFocus()) << "the field under the pointer took the focus";
    }

    // As their Qt parent the form owns the controls below, directly or through the group box, and
    // deletes them with itself; the pointers must not be deleted.
    TForm form;
    TButton* button = nullptr;
    TCheckBox* checkBox = nullptr;
    TEdit* edit = nullptr;
    TDateTimePicker* datePicker = nullptr;
    TGroupBox* box = nullptr;
    TDateTimePicker* boxedPicker = nullptr;
    TRadioGroup* radios = nullptr;
    QDateTimeEdit* underPointer = nullptr;
    QDateTime shownBefore;
    std::vector<Entry> entries;
    // An optional extra step for a single test, run at each entry after it is recorded. It may set
    // handled or throw; left empty, each message goes all the way to the form.
    std::function<void(bool& handled)> onEntry;
};

// The control that has the focus (by object name; none: the form has no focused control), and
// how many windows the message reaches from there up to the form.
struct FocusCase {
    const char* control;
    int entries;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << (c.control ? c.control : "nothing");
}

class FocusChain : public WheelRoutingTest, public ::testing::WithParamInterface<FocusCase> {
protected:
    // Looked up by name at each call, because the parameters are created before any form exists
    // and cannot hold a pointer to a control.
    QWidget* focused() const {
        return GetParam().control ? form.findChild<QWidget*>(QLatin1String(GetParam().control))
                                  : nullptr;
    }
};

TEST_P(FocusChain, EachNotchEntersOnceForEachWindowFromTheFocusedControlToTheForm) {
    focusOn(focused());
    // The second notch shows that each message starts again at the focused control: a picker in
    // the group box gives 3 entries after one notch and 6 after two.
    for (int notch = 1; notch <= 2; ++notch) {
        wheel(QPoint(0, -120));
        const Entry expected{{}, -120, pointerOnScreen()};
        EXPECT_EQ(entries, std::vector<Entry>(static_cast<std::size_t>(GetParam().entries * notch),
                                              expected));
    }
    expectThePointedWidgetUntouched();
    if (focused() != nullptr) {
        EXPECT_TRUE(focused()->hasFocus() || focused()->focusProxy()->hasFocus())
            << "the focus stays where it was";
    }
}

// With no focus only the form is entered. A control directly on the form adds one window, and one
// inside a group adds the group as well, which makes three.
INSTANTIATE_TEST_SUITE_P(
    Focus, FocusChain,
    ::testing::Values(FocusCase{nullptr, 1}, FocusCase{"PushButton", 2}, FocusCase{"CheckBox", 2},
                      FocusCase{"EditBox", 2}, FocusCase{"PickerOnTheForm", 2},
                      FocusCase{"PickerInAGroupBox", 3}, FocusCase{"RadioButtonInARadioGroup", 3}),
    [](const ::testing::TestParamInfo<FocusCase>& info) {
        // The null case needs a name of its own, since a string cannot be built from a null
        // pointer.
        return std::string(info.param.control ? info.param.control : "Nothing");
    });

// The angle deltas of successive wheel events, and the deltas of the messages they make.
struct DeltaCase {
    const char* name;
    std::vector<QPoint> events;
    std::vector<int> messages;
};

void PrintTo(const DeltaCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<QPoint> repeated(QPoint delta, int times) {
    return std::vector<QPoint>(static_cast<std::size_t>(times), delta);
}

class WheelDeltas : public WheelRoutingTest, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(WheelDeltas, OneMessageForEachWholeNotchOfTurning) {
    // Without a focused control each message makes exactly one entry, so the list of entries is
    // the list of messages.
    focusOn(nullptr);
    for (QPoint delta : GetParam().events) {
        wheel(delta);
    }
    std::vector<int> messages;
    for (const Entry& entry : entries) {
        messages.push_back(entry.wheelDelta);
    }
    EXPECT_EQ(messages, GetParam().messages);
    expectThePointedWidgetUntouched();
}

// Small turns add up until they reach 120: 14 steps of 8 make 112 and send nothing, 15 make 120
// and send one message. What is left over is kept: 100 + 100 sends one and leaves 80, and 40 more
// completes the next. A change of direction drops the remainder: after 100, the turns -100 and -20
// make -120, where a plain sum would be -20 and send nothing. In the diagonal case, counting both
// axes would reach 240 and send two messages.
INSTANTIATE_TEST_SUITE_P(
    Turning, WheelDeltas,
    ::testing::Values(
        DeltaCase{"OneNotchAway", {QPoint(0, 120)}, {120}},
        DeltaCase{"OneNotchToward", {QPoint(0, -120)}, {-120}},
        DeltaCase{"HorizontalAsQtMakesAltWheel", {QPoint(-120, 0)}, {-120}},
        DeltaCase{"TwoNotchesInOneEvent", {QPoint(0, 240)}, {120, 120}},
        DeltaCase{"FourteenEighthsOfANotch", repeated(QPoint(0, 8), 14), {}},
        DeltaCase{"FifteenEighthsMakeANotch", repeated(QPoint(0, 8), 15), {120}},
        DeltaCase{"ThirtyEighthsTowardMakeTwo", repeated(QPoint(0, -8), 30), {-120, -120}},
        DeltaCase{"DiagonalTouchpadCountsTheVerticalAxis", repeated(QPoint(8, 8), 15), {120}},
        DeltaCase{
            "RemainderCarriesOver", {QPoint(0, 100), QPoint(0, 100), QPoint(0, 40)}, {120, 120}},
        DeltaCase{
            "ATurnBackStartsAfresh", {QPoint(0, 100), QPoint(0, -100), QPoint(0, -20)}, {-120}},
        DeltaCase{"EndOfAScrollWithoutTurning", {QPoint(0, 0)}, {}}),
    [](const ::testing::TestParamInfo<DeltaCase>& info) { return std::string(info.param.name); });

// What Qt reports held, and the shift state of the message. Qt reports Alt+wheel horizontally.
struct ShiftCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    TShiftState shift;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class ShiftStates : public WheelRoutingTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftStates, TheMessageCarriesTheHeldKeysAndButtons) {
    focusOn(nullptr);
    // The event is built as Qt would report it, with the turn on the horizontal axis when Alt is
    // held; the expected delta is -120 either way.
    const bool alt = GetParam().modifiers.testFlag(Qt::AltModifier);
    wheel(alt ? QPoint(-120, 0) : QPoint(0, -120), GetParam().modifiers, GetParam().buttons);
    // The parentheses around Entry keep the macro from splitting its argument at the commas, as
    // braces do not group for the preprocessor.
    EXPECT_EQ(entries, std::vector<Entry>{(Entry{GetParam().shift, -120, pointerOnScreen()})});
}

// The two combined cases show that keys and buttons end up in one set. The Meta key has no
// counterpart there, so holding it gives the same empty set as holding nothing.
INSTANTIATE_TEST_SUITE_P(
    Held, ShiftStates,
    ::testing::Values(
        ShiftCase{"Nothing", Qt::NoModifier, Qt::NoButton, {}},
        ShiftCase{"Shift", Qt::ShiftModifier, Qt::NoButton, {ssShift}},
        ShiftCase{"Alt", Qt::AltModifier, Qt::NoButton, {ssAlt}},
        ShiftCase{"Ctrl", Qt::ControlModifier, Qt::NoButton, {ssCtrl}},
        ShiftCase{"LeftButton", Qt::NoModifier, Qt::LeftButton, {ssLeft}},
        ShiftCase{"RightButton", Qt::NoModifier, Qt::RightButton, {ssRight}},
        ShiftCase{"MiddleButton", Qt::NoModifier, Qt::MiddleButton, {ssMiddle}},
        ShiftCase{"CtrlAlt", Qt::ControlModifier | Qt::AltModifier, Qt::NoButton, {ssCtrl, ssAlt}},
        ShiftCase{"AltMiddleButton", Qt::AltModifier, Qt::MiddleButton, {ssAlt, ssMiddle}},
        ShiftCase{"MetaIsNotHeld", Qt::MetaModifier, Qt::NoButton, {}}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

// The middle button does nothing to a control: pressed over one, it leaves the focus where it was,
// so the wheel turned with it held reaches the same windows as without it.
class MiddleButton : public WheelRoutingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MiddleButton, APressOverAControlMovesNoFocus) {
    focusOn(button);
    const auto* pressed = form.findChild<QWidget*>(QLatin1String(GetParam()));
    const QPoint at = inWindow(*pressed, pressed->rect().center());
    // Sent to the window and not to the control, so that Qt itself picks the widget under the
    // point and applies its rules for focus on a click.
    QTest::mousePress(form.windowHandle(), Qt::MiddleButton, {}, at);
    EXPECT_TRUE(button->hasFocus()) << "the press gave the focus to " << GetParam();
    wheel(QPoint(0, -120), Qt::NoModifier, Qt::MiddleButton);
    // Two entries, for the button and the form. The count alone would not reveal a focus moved to
    // another control directly on the form, which also gives two, hence the separate focus checks.
    EXPECT_EQ(entries, std::vector<Entry>(2, Entry{{ssMiddle}, -120, pointerOnScreen()}));
    QTest::mouseRelease(form.windowHandle(), Qt::MiddleButton, {}, at);
    EXPECT_TRUE(button->hasFocus()) << "the release gave the focus to " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Over, MiddleButton,
                         ::testing::Values("PickerInAGroupBox", "PickerOnTheForm", "EditBox",
                                           "CheckBox", "RadioButtonInARadioGroup"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(WheelRoutingTest, AnErrorIsShownAndEndsThatMessageOnly) {
    AnswerBoxes boxes;
    focusOn(boxedPicker);
    // Only the very first entry throws. It ends the first message at the picker, before the group
    // box and the form, and the exception does not come out of wheel().
    onEntry = [this](bool&) {
        if (entries.size() == 1) {
            throw EDateTimeError("You must be in ShowCheckbox mode to set to this date");
        }
    };
    wheel(QPoint(0, -120));
    EXPECT_EQ(entries.size(), 1u) << "no further window after the error";
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text,
              QStringLiteral("You must be in ShowCheckbox mode to set to this date."));

    wheel(QPoint(0, -120));
    // One entry from the message that failed and three from this one.
    EXPECT_EQ(entries.size(), 4u) << "the next message goes through all three windows";
    EXPECT_EQ(boxes.seen.size(), 1u);
}

TEST_F(WheelRoutingTest, AHandledMessageGoesToNoFurtherWindow) {
    focusOn(boxedPicker);
    onEntry = [](bool& handled) {
        handled = true;
    };
    // Each message stops at its first window, so two notches leave 2 entries where unhandled ones
    // would leave 6. The second also shows that handled is reset between messages.
    wheel(QPoint(0, 120));
    wheel(QPoint(0, 120));
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(WheelRoutingTest, TheOpenCalendarOfAPickerKeepsTheWheel) {
    // The edit has the focus beforehand, so an empty list is due to the open calendar and not to a
    // lack of windows to visit.
    focusOn(edit);
    datePicker->openCalendar();
    ASSERT_TRUE(datePicker->calendarShowing());
    wheel(QPoint(0, -120));
    EXPECT_TRUE(entries.empty());
    datePicker->closeCalendar();
    wheel(QPoint(0, -120));
    // Once the calendar is closed, the wheel takes the usual way again, through the focused
    // control and the form.
    EXPECT_EQ(entries.size(), 2u);
}

} // namespace
