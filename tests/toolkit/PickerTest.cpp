// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/DateTime.h"
#include "tests/support/WidgetInput.h"
#include "toolkit/DateTimeConversion.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// 11 April 2000, about 12:41, and 12 March 2000 at 00:00:02, as the window stores them.
constexpr TDateTime StoredDate = 36627.52848113426;
// The whole part, 36597, is the day, and the fraction is the time of day: 0.000023148146 * 86400
// seconds is 2 seconds.
constexpr TDateTime StoredDuration = 36597.000023148146;

// A copy taken when the event ran, so that later writes to the picker do not alter what a test
// compares.
struct Seen {
    std::string event;
    TDateTime value;
    bool checked;
};

// A picker on a shown window, with a handler bound to both of its events that records what the
// picker holds when it runs.
class PickerTest : public ::testing::Test {
protected:
    void build(TDateTimeKind kind, bool showCheckbox, TDateTime initial) {
        form.resize(400, 100);
        picker = new TDateTimePicker(kind, showCheckbox, initial, &form);
        picker->setGeometry(40, 16, 300, 24);
        other = new TEdit(&form);
        other->setGeometry(40, 60, 100, 24);
        // Bound before the window is shown, so an event raised by showing would be recorded too
        // and would upset the counts.
        picker->model().OnChange = [this] {
            record("OnChange");
        };
        picker->model().OnCloseUp = [this] {
            record("OnCloseUp");
        };
        ASSERT_TRUE(showWindow(form));
    }

    void record(const char* event) {
        seen.push_back({event, picker->Date(), picker->Checked()});
        // Runs after the snapshot is stored: a handler that writes the picker does not change the
        // recorded value, and seen.back() is the event being handled.
        if (onEvent) {
            onEvent();
        }
    }

    QDateTimeEdit& edit() const { return *picker->findChild<QDateTimeEdit*>(); }

    TForm form;
    TDateTimePicker* picker = nullptr;
    TEdit* other = nullptr;
    std::vector<Seen> seen;
    std::function<void()> onEvent;
};

TEST_F(PickerTest, ProgramWritesRaiseNoEventAndShowTheValue) {
    build(dtkDate, true, StoredDate);
    picker->setChecked(false);
    picker->setDate(dateValue(2024, 2, 29));
    EXPECT_EQ(edit().date(), QDate(2024, 2, 29));
    picker->setTime(timeValue(1, 2, 3, 0));
    picker->setChecked(false);
    picker->setChecked(true);
    picker->model().setDate(dateValue(1999, 12, 31));
    EXPECT_EQ(edit().date(), QDate(1999, 12, 31));
    EXPECT_TRUE(seen.empty());
}

TEST_F(PickerTest, UserStepOnATimePickerRaisesOnChangeOnceWithTheNewValue) {
    // The stored time is 00:00:02. Up in the hour section makes it 01:00:02, which is recorded;
    // the handler then adds a minute, so the edit shows 01:01:02. One entry in `seen` proves that
    // the handler's own write raised no further event.
    build(dtkTime, false, StoredDuration);
    // A handler that writes the picker it handles, as the countdown's guards do.
    onEvent = [this] {
        picker->setTime(picker->Time() + OneMinute);
    };
    edit().setFocus();
    edit().setCurrentSection(QDateTimeEdit::HourSection);

    QTest::keyClick(&edit(), Qt::Key_Up);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, "OnChange");
    // The time of day changed; the whole days stayed however old they are.
    EXPECT_EQ(decodeTime(seen[0].value).hour, 1);
    EXPECT_EQ(decodeTime(seen[0].value).second, 2);
    EXPECT_EQ(wholeDays(seen[0].value), wholeDays(StoredDuration));
    EXPECT_EQ(edit().time(), QTime(1, 1, 2));

    // Return makes Qt report the unchanged value again; that is no change of the user's.
    QTest::keyClick(&edit(), Qt::Key_Return);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PickerTest, UserEditOfTheDateTicksTheBoxAndKeepsTheTimeOfDay) {
    build(dtkDate, true, StoredDate);
    picker->setChecked(false);
    edit().setFocus();
    // The key steps the current section, so this makes it 12 April. The box was unticked before,
    // and the snapshot shows it ticked by the time OnChange runs.
    edit().setCurrentSection(QDateTimeEdit::DaySection);

    QTest::keyClick(&edit(), Qt::Key_Up);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(toQDate(seen[0].value), QDate(2000, 4, 12));
    EXPECT_DOUBLE_EQ(timeOfDayPart(seen[0].value), timeOfDayPart(StoredDate));
    EXPECT_TRUE(seen[0].checked);
}

TEST_F(PickerTest, UserUntickingTheBoxRaisesOnChangeAndKeepsTheValue) {
    build(dtkDate, true, StoredDate);
    clickAt(*picker->findChild<QCheckBox*>());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].checked);
    // Compared exactly, not by date alone, because unticking must leave the stored number
    // untouched.
    EXPECT_EQ(seen[0].value, StoredDate);
}

// The cell of `day` in the calendar's month view.
QPoint cellOf(const QCalendarWidget& calendar, int day) {
    const auto* view = calendar.findChild<QTableView*>();
    const QAbstractItemModel* model = view->model();
    // Row 0 holds the weekday names; the first rows may begin with the end of the month before.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // A number of 8 or more in row 1 belongs to the month before, such as 28, and is
            // skipped. Days of the month after come later in the scan, so day 20 is met first in
            // the month shown.
            if (model->data(index).toInt() == day && (row > 1 || day < 8)) {
                return view->visualRect(index).center();
            }
        }
    }
    // No such day: the null point, which is the top left corner of the view.
    return {};
}

TEST_F(PickerTest, CalendarPickReachesAHandlerBoundToBothEventsTwice) {
    build(dtkDate, true, StoredDate);
    picker->setChecked(false);

    clickAt(*picker->findChild<QToolButton*>());
    ASSERT_TRUE(picker->calendarShowing());
    EXPECT_TRUE(seen.empty()) << "opening raises nothing";
    QCalendarWidget& calendar = *picker->calendar();
    EXPECT_EQ(calendar.selectedDate(), QDate(2000, 4, 11));

    // The click goes to the viewport because visualRect gives viewport coordinates and item views
    // take their mouse input there.
    QTest::mouseClick(calendar.findChild<QTableView*>()->viewport(), Qt::LeftButton, {},
                      cellOf(calendar, 20));

    EXPECT_FALSE(picker->calendarShowing());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, "OnChange");
    EXPECT_EQ(toQDate(seen[0].value), QDate(2000, 4, 20));
    EXPECT_DOUBLE_EQ(timeOfDayPart(seen[0].value), timeOfDayPart(StoredDate));
    EXPECT_FALSE(seen[0].checked) << "a pick leaves the box as it is";
    EXPECT_EQ(seen[1].event, "OnCloseUp");
    EXPECT_EQ(seen[1].value, seen[0].value);
    EXPECT_TRUE(seen[1].checked) << "closing stores the pick, which ticks the box";
    EXPECT_EQ(edit().date(), QDate(2000, 4, 20));
}

TEST_F(PickerTest, CalendarPickReplacesWhatAnOnChangeHandlerWrote) {
    build(dtkDate, true, StoredDate);
    // The handler puts 1 January 2010 in place of the pick during OnChange. Closing then stores
    // the picked day once more, so OnCloseUp finds 20 April. The test on the event name keeps the
    // handler from writing during OnCloseUp as well.
    onEvent = [this] {
        if (seen.back().event == "OnChange") {
            picker->setDate(dateValue(2010, 1, 1));
        }
    };
    clickAt(*picker->findChild<QToolButton*>());
    QTest::mouseClick(picker->calendar()->findChild<QTableView*>()->viewport(), Qt::LeftButton, {},
                      cellOf(*picker->calendar(), 20));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(toQDate(seen[1].value), QDate(2000, 4, 20));
}

TEST_F(PickerTest, KeyboardSelectionPicksAndEscapeClosesWithOnCloseUp) {
    build(dtkDate, true, StoredDate);
    edit().setFocus();
    QTest::keyClick(&edit(), Qt::Key_F4);
    ASSERT_TRUE(picker->calendarShowing());
    QWidget* view = picker->calendar()->findChild<QTableView*>();

    // Moving the selection by a key already counts as a pick and raises OnChange with the calendar
    // still open. Escape afterwards closes it and does not take the pick back.
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(toQDate(seen[0].value), QDate(2000, 4, 12));

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(picker->calendarShowing());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].event, "OnCloseUp");
    EXPECT_EQ(toQDate(seen[1].value), QDate(2000, 4, 12));
}

// What the user types into a time picker after clicking one of its fields, and the time of day
// that the picker then holds; a field left as -1 keeps what the picker held.
struct Typing {
    const char* name;
    bool doubleClick;
    int clickedCharacter; // 0: the hours, 3: the minutes of hh:mm:ss
    const char* typed;
    int hour;
    int minute;
    int second;
};

struct TypedPicker {
    const char* name;
    TDateTime initial;
};

// clang-format off
const Typing Typings[] = {
    {"ClickHoursThenDigits",          false, 0, "010203",   1,  2,  3},
    {"ClickHoursThenSeparatedFields", false, 0, "01:02:03", 1,  2,  3},
    {"DoubleClickHoursThenFields",    true,  0, "11:22:33", 11, 22, 33},
    {"ClickMinutesThenMinutes",       false, 3, "45",       -1, 45, -1},
    {"DoubleClickMinutesThenMinutes", true,  3, "45",       -1, 45, -1},
};
const TypedPicker TypedPickers[] = {
    {"Countdown", StoredDuration},
    {"ClockTime", StoredDate},
};
// clang-format on

void PrintTo(const std::tuple<Typing, TypedPicker>& param, std::ostream* out) {
    *out << std::get<1>(param).name << " picker, " << std::get<0>(param).name << ": \""
         << std::get<0>(param).typed << '"';
}

class PickerTypingTest : public PickerTest,
                         public ::testing::WithParamInterface<std::tuple<Typing, TypedPicker>> {
protected:
    // Where the user clicks to reach a character of the field's text, in the window.
    QPoint characterInWindow(int index) {
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(&edit())->textInterface();
        return form.mapFromGlobal(text->characterRect(index).center());
    }
};

TEST_P(PickerTypingTest, TypedDigitsFillTheFieldsAndASeparatorAfterAFullFieldMovesOnce) {
    const auto& [typing, typed] = GetParam();
    build(dtkTime, false, typed.initial);
    const TimeOfDay before = decodeTime(typed.initial);

    const QPoint at = characterInWindow(typing.clickedCharacter);
    if (typing.doubleClick) {
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
    }
    ASSERT_TRUE(edit().hasFocus());
    QTest::keyClicks(&edit(), QString::fromLatin1(typing.typed));

    const QTime expected(typing.hour < 0 ? before.hour : typing.hour,
                         typing.minute < 0 ? before.minute : typing.minute,
                         typing.second < 0 ? before.second : typing.second);
    const auto seconds = [](const QTime& time) {
        return time.toString(QStringLiteral("HH:mm:ss")).toStdString();
    };
    EXPECT_EQ(seconds(edit().time()), seconds(expected)) << "shown";
    const TimeOfDay held = decodeTime(picker->Time());
    EXPECT_EQ(seconds(QTime(held.hour, held.minute, held.second)), seconds(expected)) << "held";
    EXPECT_EQ(wholeDays(picker->Time()), wholeDays(typed.initial));
    EXPECT_FALSE(seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, PickerTypingTest,
                         ::testing::Combine(::testing::ValuesIn(Typings),
                                            ::testing::ValuesIn(TypedPickers)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::get<0>(info.param).name;
                         });

class PickerRangeTest : public PickerTest, public ::testing::WithParamInterface<QDate> {};

TEST_P(PickerRangeTest, EveryDayOfTheRangeIsShownAndOffered) {
    build(dtkDate, true, StoredDate);
    const QDate day = GetParam();
    picker->setDate(fromQDate(day));
    EXPECT_EQ(edit().date(), day);
    EXPECT_EQ(toQDate(picker->Date()), day);

    clickAt(*picker->findChild<QToolButton*>());
    EXPECT_EQ(picker->calendar()->selectedDate(), day);
    picker->closeCalendar();
    EXPECT_EQ(toQDate(picker->Date()), day);
}

// Day 36627 is 11 April 2000, so day 0 is 30 December 1899. The two middle dates are its
// neighbours, days -1 and 1, where the sign of the value changes; the other two are the far ends.
INSTANTIATE_TEST_SUITE_P(Days, PickerRangeTest,
                         ::testing::Values(QDate(1601, 1, 1), QDate(1899, 12, 29),
                                           QDate(1899, 12, 31), QDate(9999, 12, 31)),
                         [](const ::testing::TestParamInfo<QDate>& info) {
                             // Underscores rather than dashes, as a test name may hold letters,
                             // digits and underscores.
                             return info.param.toString(QStringLiteral("yyyy_MM_dd")).toStdString();
                         });

TEST_F(PickerTest, WheelOverThePickerLeavesValueAndFocusAndReachesTheForm) {
    build(dtkTime, false, StoredDuration);
    other->setFocus();
    int entriesAtForm = 0;
    // Leaves the bool& alone, so the first call does not mark the wheel step as handled and the
    // second one can follow.
    form.OnMouseWheel = [&entriesAtForm](TShiftState, int, TPoint, bool&) {
        ++entriesAtForm;
    };

    wheelOver(edit(), QPoint(0, 120));

    EXPECT_EQ(picker->Time(), StoredDuration);
    EXPECT_EQ(edit().time(), QTime(0, 0, 2));
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(entriesAtForm, 2) << "the focused edit box and the form";
    EXPECT_TRUE(seen.empty());
}

// A date picker as narrow as the window's layout makes it at 96 pixels per inch, 127 x 17 in the
// window font of 10 pixels, on 1 January 2027.
struct LaidOutDatePicker {
    LaidOutDatePicker() {
        QFont windowFont(QStringLiteral("Liberation Sans"));
        windowFont.setPixelSize(10);
        form.setFont(windowFont);
        form.resize(200, 40);
        picker = new TDateTimePicker(dtkDate, true, dateValue(2027, 1, 1), &form);
        picker->setGeometry(40, 16, 127, 17);
    }

    TForm form;
    TDateTimePicker* picker = nullptr;
};

// Such a picker shows every long date of a year whole in each locale: its text field lays out the
// last character inside the margins that it keeps on both sides of its text.
class PickerDateTextTest : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { QLocale::setDefault(m_previous); }

    const QLocale m_previous;
};

TEST_P(PickerDateTextTest, EveryLongDateOfAYearFitsTheFieldThatTheLayoutLeaves) {
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    LaidOutDatePicker laidOut;
    TForm& form = laidOut.form;
    TDateTimePicker* picker = laidOut.picker;
    ASSERT_TRUE(showWindow(form));
    const auto* field = picker->findChild<QLineEdit*>();
    // A reader reads the text where the focus goes: the picker's text field.
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(picker->focusProxy())->textInterface();
    ASSERT_NE(text, nullptr);

    std::vector<std::string> cut;
    for (QDate day(2027, 1, 1); day.year() == 2027; day = day.addDays(1)) {
        picker->setDate(fromQDate(day));
        ASSERT_EQ(field->text(), QLocale().toString(day, QLocale::LongFormat));
        const QRect last = text->characterRect(static_cast<int>(field->text().size()) - 1);
        const int end = field->mapFromGlobal(last.topLeft()).x() + last.width();
        if (2 + end + 2 > field->width()) {
            cut.push_back(field->text().toStdString());
        }
    }
    EXPECT_TRUE(cut.empty()) << cut.size() << " dates cut, the first " << cut.front();
}

// The stretch of the field's font when it is first painted.
class FirstPaintFont : public QObject {
public:
    explicit FirstPaintFont(QWidget& field)
        : m_field(field) {
        field.installEventFilter(this);
    }

    std::optional<int> stretch;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_field && event->type() == QEvent::Paint && !stretch) {
            stretch = m_field.font().stretch();
        }
        return false;
    }

private:
    QWidget& m_field;
};

// The picker fits its long date once it is shown, from the event loop, but before the window is
// first painted: a window that showed the date in the window font first, cut, and narrowed it a
// moment later would flicker.
TEST(PickerDateFitTest, TheFirstPaintShowsTheDateAlreadyFitted) {
    LaidOutDatePicker laidOut;
    TForm& form = laidOut.form;
    TDateTimePicker* picker = laidOut.picker;
    auto* field = picker->findChild<QLineEdit*>();
    const FirstPaintFont firstPaint(*field);

    ASSERT_TRUE(showWindow(form));
    ASSERT_TRUE(QTest::qWaitFor([&firstPaint] { return firstPaint.stretch.has_value(); }));

    const int fitted = field->font().stretch();
    EXPECT_GT(fitted, 0);
    EXPECT_LT(fitted, 100) << "the long date needs a narrower font in this width";
    EXPECT_EQ(*firstPaint.stretch, fitted);
}

INSTANTIATE_TEST_SUITE_P(Locales, PickerDateTextTest,
                         ::testing::Values("C", "en_US", "en_GB", "de_DE", "ru_RU"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
