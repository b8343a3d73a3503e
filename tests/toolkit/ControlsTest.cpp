// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/WidgetInput.h"
#include "toolkit/ColorConversion.h"
#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TForm.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The two mode buttons of a window: one group, one of them down.
struct SpeedButtonCase {
    const char* name;
    bool firstDownAtStart;
    bool clickFirst;
    Qt::MouseButton button;
    // Also fixes the other button's state: the test expects the second to be down exactly when
    // this is false.
    bool firstDownAfter;
    int clicks;

    // GoogleTest finds this friend by argument lookup and prints the row's name in failure
    // messages instead of its raw bytes.
    friend void PrintTo(const SpeedButtonCase& c, std::ostream* os) { *os << c.name; }
};

class SpeedButtonGroupTest : public ::testing::TestWithParam<SpeedButtonCase> {};

TEST_P(SpeedButtonGroupTest, ClickPutsTheButtonDownAndItsGroupUp) {
    const SpeedButtonCase& c = GetParam();
    TForm form;
    form.resize(200, 200);
    TSpeedButton first(&form);
    TSpeedButton second(&form);
    first.setGeometry(0, 0, 23, 73);
    second.setGeometry(0, 96, 23, 41);
    // Both buttons join group 1 before one is put down, so the starting state is already that of a
    // group with one button down.
    first.setGroupIndex(1);
    second.setGroupIndex(1);
    (c.firstDownAtStart ? first : second).setDown(true);
    int firstClicks = 0;
    int secondClicks = 0;
    first.OnClick = [&] {
        ++firstClicks;
    };
    second.OnClick = [&] {
        ++secondClicks;
    };
    ASSERT_TRUE(showWindow(form));

    clickAt(c.clickFirst ? first : second, c.button);

    EXPECT_EQ(first.Down(), c.firstDownAfter);
    // The group keeps exactly one button down, so the second must be the opposite of the first in
    // every row.
    EXPECT_EQ(second.Down(), !c.firstDownAfter);
    EXPECT_EQ(c.clickFirst ? firstClicks : secondClicks, c.clicks);
    // The button that was not clicked may pop up because of its neighbour, but that change must
    // not call its OnClick.
    EXPECT_EQ(c.clickFirst ? secondClicks : firstClicks, 0);
}

// A left click on the button already down leaves it down and still counts as one click: first
// starts true, ends true, clicks is 1. Right and middle clicks change nothing, so second stays
// down and both counters stay 0.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SpeedButtonGroupTest,
    ::testing::Values(SpeedButtonCase{"LeftOnTheUpOne", false, true, Qt::LeftButton, true, 1},
                      SpeedButtonCase{"LeftOnTheDownOne", true, true, Qt::LeftButton, true, 1},
                      SpeedButtonCase{"RightOnTheUpOne", false, true, Qt::RightButton, false, 0},
                      SpeedButtonCase{"MiddleOnTheUpOne", false, true, Qt::MiddleButton, false, 0}),
    [](const ::testing::TestParamInfo<SpeedButtonCase>& info) { return info.param.name; });

TEST(SpeedButtonTest, GroupsAreByParentAndAButtonWithoutGroupNeverStaysDown) {
    TForm form;
    form.resize(200, 200);
    TGroupBox box(&form);
    box.setGeometry(50, 0, 100, 100);
    TSpeedButton onForm(&form);
    TSpeedButton inBox(&box);
    TSpeedButton plain(&form);
    onForm.setGeometry(0, 0, 40, 20);
    inBox.setGeometry(10, 30, 40, 20);
    plain.setGeometry(0, 120, 40, 20);
    // Both buttons use index 1 but have different parents. If the index alone made the group, the
    // click on onForm would release inBox.
    onForm.setGroupIndex(1);
    inBox.setGroupIndex(1);
    inBox.setDown(true);
    int plainClicks = 0;
    plain.OnClick = [&] {
        ++plainClicks;
    };
    ASSERT_TRUE(showWindow(form));

    clickAt(onForm);
    clickAt(plain);

    EXPECT_TRUE(onForm.Down());
    EXPECT_TRUE(inBox.Down());
    // With no group index set, the button reports its click but is up again once the mouse is
    // released.
    EXPECT_FALSE(plain.Down());
    EXPECT_EQ(plainClicks, 1);
}

enum class CheckAction { ProgramChecks, ProgramUnchecks, UserClicks };

struct CheckBoxCase {
    const char* name;
    bool checkedAtStart;
    CheckAction action;
    int clicks;

    friend void PrintTo(const CheckBoxCase& c, std::ostream* os) { *os << c.name; }
};

class CheckBoxTest : public ::testing::TestWithParam<CheckBoxCase> {};

TEST_P(CheckBoxTest, OnClickFollowsEveryChangeOfChecked) {
    const CheckBoxCase& c = GetParam();
    TForm form;
    form.resize(200, 50);
    TCheckBox box(&form);
    box.setGeometry(8, 8, 137, 17);
    box.setCaption(QStringLiteral("Close Old APPS"));
    // The starting state is set before OnClick is assigned, so this call cannot add an entry to
    // seenChecked.
    box.setChecked(c.checkedAtStart);
    std::vector<bool> seenChecked;
    box.OnClick = [&] {
        // Stores what Checked() returns during the call, which shows whether the state was updated
        // before the handler ran.
        seenChecked.push_back(box.Checked());
    };
    ASSERT_TRUE(showWindow(form));

    switch (c.action) {
    case CheckAction::ProgramChecks:
        box.setChecked(true);
        break;
    case CheckAction::ProgramUnchecks:
        box.setChecked(false);
        break;
    case CheckAction::UserClicks:
        clickAt(box);
        break;
    }

    // One click means the state flipped, none means it stayed. ProgramUnchecksChecked starts true
    // with clicks 1, so false is expected; ProgramChecksChecked starts true with clicks 0, so true
    // is expected.
    const bool expected = c.clicks == 0 ? c.checkedAtStart : !c.checkedAtStart;
    EXPECT_EQ(box.Checked(), expected);
    // A fatal assertion, because front() below must not be called on an empty vector.
    ASSERT_EQ(static_cast<int>(seenChecked.size()), c.clicks);
    if (c.clicks > 0) {
        EXPECT_EQ(seenChecked.front(), expected) << "the handler reads the new state";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CheckBoxTest,
    ::testing::Values(CheckBoxCase{"ProgramChecksUnchecked", false, CheckAction::ProgramChecks, 1},
                      CheckBoxCase{"ProgramUnchecksChecked", true, CheckAction::ProgramUnchecks, 1},
                      CheckBoxCase{"ProgramChecksChecked", true, CheckAction::ProgramChecks, 0},
                      CheckBoxCase{"ProgramUnchecksUnchecked", false, CheckAction::ProgramUnchecks,
                                   0},
                      CheckBoxCase{"UserClicksChecked", true, CheckAction::UserClicks, 1},
                      CheckBoxCase{"UserClicksUnchecked", false, CheckAction::UserClicks, 1}),
    [](const ::testing::TestParamInfo<CheckBoxCase>& info) { return info.param.name; });

// A window with a disabled group box around enabled controls, as in the inactive mode.
class DisabledGroupBoxTest : public ::testing::Test {
protected:
    // The box spans x from 24 to 256 and the two bare controls start at x 300, so neither overlaps
    // it and the form has free surface between and below them. The counters are wired here, and
    // each test chooses when to disable the box.
    DisabledGroupBoxTest() {
        form.resize(400, 200);
        box.setGeometry(24, 0, 233, 81);
        box.setCaption(QStringLiteral("Real Time Off"));
        button.setGeometry(40, 16, 100, 24);
        flat.setGeometry(7, 66, 29, 8);
        flat.setFlat(true);
        bareButton.setGeometry(300, 0, 80, 30);
        disabledButton.setGeometry(300, 100, 80, 30);
        disabledButton.setEnabled(false);
        button.OnClick = [this] {
            ++buttonClicks;
        };
        flat.OnClick = [this] {
            ++flatClicks;
        };
        flat.OnMouseMove = [this](Qt::KeyboardModifiers, int, int) {
            ++flatMoves;
        };
        form.OnMouseMove = [this](Qt::KeyboardModifiers, int, int) {
            ++formMoves;
        };
    }

    // The form is declared before its children so that it is destroyed after them. A Qt parent
    // deletes the children it still has, and these children are members that must not be deleted
    // that way.
    TForm form;
    TGroupBox box{&form};
    TButton button{&box};
    TSpeedButton flat{&box};
    TButton bareButton{&form};
    TButton disabledButton{&form};
    int buttonClicks = 0;
    int flatClicks = 0;
    int flatMoves = 0;
    int formMoves = 0;
};

TEST_F(DisabledGroupBoxTest, BlocksClicksAndKeysToEnabledChildrenWithoutDisablingThem) {
    ASSERT_TRUE(showWindow(form));
    // The button takes the focus while the box is still enabled, so the key press below tests a
    // button that had the focus when its box was disabled.
    button.setFocus();
    box.setEnabled(false);

    clickAt(button);
    clickAt(flat);
    QTest::keyClick(&button, Qt::Key_Space);

    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(flatClicks, 0);
    // The children keep their own state and look, and so does the box.
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(flat.isEnabled());
    // Two different questions: isEnabled() is Qt's own flag and stays true, while Enabled()
    // returns what was set through the box's setEnabled.
    EXPECT_TRUE(box.isEnabled());
    EXPECT_FALSE(box.Enabled());

    // The same clicks must now count. This shows that the zeros above came from the disabled box
    // and not from clicks that missed their targets.
    box.setEnabled(true);
    clickAt(button);
    clickAt(flat);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(flatClicks, 1);
}

TEST_F(DisabledGroupBoxTest, ControlsPutIntoADisabledBoxAreBlockedToo) {
    box.setEnabled(false);
    // Both controls are created after the box was disabled, and the button sits one level deeper,
    // so the block has to cover later additions and nested children as well as those present at
    // the time of the call.
    TGroupBox inner(&box);
    inner.setGeometry(100, 40, 120, 40);
    TButton late(&inner);
    late.setGeometry(10, 10, 60, 20);
    int lateClicks = 0;
    late.OnClick = [&] {
        ++lateClicks;
    };
    ASSERT_TRUE(showWindow(form));

    clickAt(late);
    EXPECT_EQ(lateClicks, 0);
    box.setEnabled(true);
    clickAt(late);
    EXPECT_EQ(lateClicks, 1);
}

TEST_F(DisabledGroupBoxTest, MovesOverControlsWithoutInputReachTheForm) {
    ASSERT_TRUE(showWindow(form));
    box.setEnabled(false);
    // Qt drops a move to where the pointer already is; start from bare surface somewhere else.
    QTest::mouseMove(form.windowHandle(), QPoint(1, 198));
    QTest::mouseMove(form.windowHandle(), QPoint(2, 198));
    // The moves above cross the bare form and can be counted themselves, so the tally starts again
    // here. From this point it should run 1, 1, 2, 3, 3.
    formMoves = 0;

    moveOver(flat);
    EXPECT_EQ(flatMoves, 0);
    EXPECT_EQ(formMoves, 1) << "over an enabled button inside a disabled box";

    moveOver(bareButton);
    EXPECT_EQ(formMoves, 1) << "over an enabled control";

    moveOver(disabledButton);
    EXPECT_EQ(formMoves, 2) << "over a disabled control";

    // This point lies right of the box, left of the two bare buttons' x range and below all
    // controls, so nothing but the form is under the pointer.
    QTest::mouseMove(form.windowHandle(), QPoint(280, 190));
    EXPECT_EQ(formMoves, 3) << "over the bare form";

    box.setEnabled(true);
    moveOver(flat);
    EXPECT_EQ(flatMoves, 1);
    // Once the box is enabled, the button takes the move itself and the form no longer receives
    // it.
    EXPECT_EQ(formMoves, 3);
}

TEST(LabelTest, ClientAlignedLabelFillsTheBoxAndKeepsTheEndOfAWideCaption) {
    TForm form;
    form.resize(600, 200);
    TGroupBox box(&form);
    box.setGeometry(264, 0, 300, 137);
    TLabel label(&box);
    label.setAlign(alClient);
    label.setAlignment(taRightJustify);
    label.setCaption(QStringLiteral("1 day 23:59:59 and a caption far wider than its label"));
    label.setFontColor(clBlue);
    ASSERT_TRUE(showWindow(form));

    EXPECT_EQ(label.geometry(), box.clientRect());
    const int textHeight = QFontMetrics(box.font()).height();
    // The client area leaves 2 pixels at the left, right and bottom, and the caption's height plus
    // 2 at the top. With a text height of 15, it would start at y 17 and be 118 high, ending 2
    // pixels above the box's lower edge.
    EXPECT_EQ(box.clientRect(), QRect(2, textHeight + 2, 296, 137 - textHeight - 4));
    // A resize after showing must lay the label out again, not just the first layout.
    box.resize(400, 137);
    EXPECT_EQ(label.geometry(), box.clientRect());

    // Right-aligned: the caption's end is drawn, its beginning is cut off at the left edge.
    EXPECT_TRUE(label.alignment().testFlag(Qt::AlignRight));
    EXPECT_FALSE(label.wordWrap());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // clBlue is a fixed colour, whereas this one is compared through toQColor, so the test does
    // not depend on the desktop's text colour.
    label.setFontColor(clWindowText);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), toQColor(clWindowText));
}

// A font larger than Qt's glyph cache takes, as the window's clocks have.
QFont largeCaptionFont(int pixels) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

// The columns of the label's picture that hold a pixel of the kind asked for.
template <typename Predicate> std::pair<int, int> inkColumns(TLabel& label, Predicate isInk) {
    const QImage picture = label.grab().toImage();
    // These starting values mean that no ink was found: a picture without a match returns its
    // width and -1, and callers test the second value for -1.
    int first = picture.width();
    int last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isInk(picture.pixel(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// A caption in a font larger than Qt's glyph cache takes is drawn from the label's own images of
// its characters; it must look as a label's caption does.
TEST(LabelTest, LargeCaptionIsDrawnAtTheRightInItsColourAndGreyedWhenDisabled) {
    TForm form;
    form.resize(400, 150);
    TLabel label(&form);
    label.setAlign(alClient);
    label.setFont(largeCaptionFont(100));
    label.setAlignment(taRightJustify);
    label.setFontColor(clBlue);
    ASSERT_TRUE(showWindow(form));
    const auto blue = [](QRgb pixel) {
        return qBlue(pixel) > 200 && qRed(pixel) < 80 && qGreen(pixel) < 80;
    };

    label.setCaption(QStringLiteral("1:05"));
    auto [first, last] = inkColumns(label, blue);
    EXPECT_GT(last, 380) << "right-aligned";
    EXPECT_GT(first, 120) << "a short caption leaves the left free";

    label.setCaption(QStringLiteral("88888888"));
    std::tie(first, last) = inkColumns(label, blue);
    EXPECT_GT(last, 380) << "the end of a caption too wide is kept";
    EXPECT_LT(first, 10) << "and its beginning runs off the left edge";

    label.setEnabled(false);
    EXPECT_EQ(inkColumns(label, blue).second, -1) << "disabled, it is not drawn in its colour";
    const auto grey = [](QRgb pixel) {
        return qGray(pixel) < 200 && qAbs(qRed(pixel) - qBlue(pixel)) < 30;
    };
    EXPECT_GT(inkColumns(label, grey).second, 380) << "but greyed";
}

// Records the region of every paint of a widget.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

struct CaptionChange {
    const char* name;
    const char* before;
    const char* after;
    int changedCharacters; // at the caption's right end; -1: all of the caption moves
};

void PrintTo(const CaptionChange& change, std::ostream* out) {
    *out << change.name;
}

class LargeCaptionChangeTest : public testing::TestWithParam<CaptionChange> {};

// A large caption that changes every second repaints only the characters that changed, and what
// the screen then shows is the label as a whole repaint draws it.
TEST_P(LargeCaptionChangeTest, RepaintsOnlyTheChangedCharactersAndLooksAsAWholeRepaint) {
    const CaptionChange& change = GetParam();
    TForm form;
    form.resize(600, 150);
    TLabel label(&form);
    label.setAlign(alClient);
    label.setAlignment(taRightJustify);
    label.setAutoFillBackground(true);
    label.setFont(largeCaptionFont(96));
    label.setFontColor(clBlue);
    label.setCaption(QString::fromLatin1(change.before));
    ASSERT_TRUE(showWindow(form));
    QTest::qWait(50);

    PaintRecorder recorder(label);
    label.setCaption(QString::fromLatin1(change.after));
    ASSERT_TRUE(QTest::qWaitFor([&recorder] { return !recorder.painted.isEmpty(); }));
    const QRect painted = recorder.painted.boundingRect();
    const qreal digit = QFontMetricsF(label.font()).horizontalAdvance(QLatin1Char('8'));
    if (change.changedCharacters < 0) {
        EXPECT_LT(painted.left(), label.width() - digit * 5);
    } else {
        EXPECT_GT(painted.left(), label.width() - digit * change.changedCharacters - 8);
        EXPECT_GE(painted.right(), label.width() - 2) << "the last character is repainted";
    }

    const QImage onScreen =
        form.screen()
            ->grabWindow(form.winId(), label.x(), label.y(), label.width(), label.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage whole = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen, whole);
}

INSTANTIATE_TEST_SUITE_P(Captions, LargeCaptionChangeTest,
                         testing::Values(CaptionChange{"ASecond", "12:34:56", "12:34:57", 1},
                                         CaptionChange{"AMinute", "12:34:59", "12:35:00", 4},
                                         CaptionChange{"Wider", "9:59:59", "10:00:00", -1},
                                         CaptionChange{"Narrower", "10:00:00", "9:59:59", -1}),
                         [](const testing::TestParamInfo<CaptionChange>& info) {
                             return std::string(info.param.name);
                         });

// The threads of Qt's image drawing pool in this process.
int drawingPoolThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Thread (pooled)";
    }
    return count;
}

// A large caption is repainted every second while the countdown runs: drawing it must not wake
// threads of Qt's drawing pool each time, which adds their wake-ups to the program's.
TEST(LabelTest, LargeCaptionIsDrawnWithoutQtsDrawingPool) {
    ASSERT_EQ(drawingPoolThreads(), 0) << "the pool ran before the caption was drawn";
    TForm form;
    form.resize(600, 150);
    TLabel label(&form);
    label.setAlign(alClient);
    label.setFont(largeCaptionFont(96));
    ASSERT_TRUE(showWindow(form));
    // the format of an X server's 24-bit screen
    QImage screen(label.size(), QImage::Format_RGB32);
    for (const char* caption : {"00:59:59", "01:00:00", "88:88:88"}) {
        label.setCaption(QString::fromLatin1(caption));
        // clipped to the changed characters, as a repaint while counting is
        label.render(&screen, QPoint(), QRegion(0, 0, 300, 150) + QRegion(350, 20, 200, 100));
    }
    EXPECT_EQ(drawingPoolThreads(), 0);
}

TEST(RadioGroupTest, ItemIndexChoosesOneItemOrNone) {
    TForm form;
    TRadioGroup group(&form);
    group.setGeometry(0, 144, 97, 89);
    group.setItems(
        {QStringLiteral("PowerOff"), QStringLiteral("ReBoot"), QStringLiteral("LogOff")});
    // The items come first because an index is limited to the items that exist.
    group.setItemIndex(0);
    ASSERT_TRUE(showWindow(form));

    // The test relies on the buttons being found in item order, so buttons[2] stands for "LogOff".
    auto buttons = group.findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 3);
    clickAt(*buttons[2]);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.setItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    // The buttons are examined as well as the index, since a stored -1 alone would not show that
    // the last choice was cleared on screen.
    for (const QAbstractButton* button : buttons) {
        EXPECT_FALSE(button->isChecked());
    }
    EXPECT_EQ(group.Items(), (QStringList{"PowerOff", "ReBoot", "LogOff"}));
}

// An index the items do not reach: limited to the last item, or to none below -1.
struct ItemIndexCase {
    int written;
    int chosen;

    friend void PrintTo(const ItemIndexCase& c, std::ostream* os) { *os << c.written; }
};

class RadioGroupLimitTest : public testing::TestWithParam<ItemIndexCase> {};

TEST_P(RadioGroupLimitTest, ItemIndexIsLimitedToTheItems) {
    TForm form;
    TRadioGroup group(&form);
    group.setGeometry(0, 144, 97, 89);
    group.setItems(
        {QStringLiteral("PowerOff"), QStringLiteral("ReBoot"), QStringLiteral("LogOff")});
    // Starts from 1, a value no row expects, so a write that was simply ignored would fail the
    // test.
    group.setItemIndex(1);
    group.setItemIndex(GetParam().written);
    EXPECT_EQ(group.ItemIndex(), GetParam().chosen);
    const auto buttons = group.findChildren<QAbstractButton*>();
    for (int index = 0; index < buttons.size(); ++index) {
        // When chosen is -1, no index matches and every button must be unchecked.
        EXPECT_EQ(buttons[index]->isChecked(), index == GetParam().chosen) << index;
    }
}

// With three items the last index is 2, so 3, 7 and the largest int all give 2, and everything
// below -1 gives -1. The smallest int is written as a subtraction because 2147483648 does not fit
// in an int.
INSTANTIATE_TEST_SUITE_P(Written, RadioGroupLimitTest,
                         testing::Values(ItemIndexCase{3, 2}, ItemIndexCase{7, 2},
                                         ItemIndexCase{2147483647, 2}, ItemIndexCase{-2, -1},
                                         ItemIndexCase{-5, -1}, ItemIndexCase{-2147483647 - 1, -1}),
                         [](const ::testing::TestParamInfo<ItemIndexCase>& info) {
                             // A test name may not contain a minus sign, so -5 becomes "minus_5".
                             // The value is widened before abs because the magnitude of the
                             // smallest int does not fit in an int.
                             return (info.param.written < 0 ? "minus_" : "") +
                                    std::to_string(
                                        std::abs(static_cast<long long>(info.param.written)));
                         });

} // namespace
