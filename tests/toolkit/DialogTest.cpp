// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Exceptions.h"
#include "tests/support/WidgetInput.h"
#include "tests/toolkit/ToolkitTestApp.h"
#include "toolkit/ErrorDisplay.h"
#include "toolkit/MessageDialog.h"
#include "toolkit/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TForm.h"

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Checks what the user sees when an error or a message is displayed, first the wording alone and
// then the boxes. The wording test feeds a table of messages through errorDisplayText; the box
// tests throw out of a button's click handler, or call ShowException or ShowMessageDialog
// directly. In the box tests an AnswerBoxes object is set up before the call that may open a box,
// since it records what appears in seen and can hand the open box to a callback. The expectations
// then read that record once the call has returned.
struct FullStopCase {
    const char* name;
    QString message;
    QString shown;

    // GoogleTest finds this by argument-dependent lookup, so a failure names the case instead of
    // dumping the struct.
    friend void PrintTo(const FullStopCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorTextTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorTextTest, FullStopIsAddedAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(errorDisplayText(GetParam().message), GetParam().shown);
}

// The last character decides. The hyphen (code 45) sorts just before the full stop (46) and is
// left alone; the slash (47) sorts just after it, so "Done/" becomes "Done/.". A message that
// already ends in a full stop gets no second one, and an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorTextTest,
    ::testing::Values(
        FullStopCase{"Empty", "", ""},
        FullStopCase{"Letter", "Invalid argument to time encode",
                     "Invalid argument to time encode."},
        FullStopCase{"FullStop", "Done.", "Done."}, FullStopCase{"Blank", "Done ", "Done "},
        FullStopCase{"Comma", "Done,", "Done,"}, FullStopCase{"Hyphen", "Done-", "Done-"},
        FullStopCase{"LineFeed", "Done\n", "Done\n"}, FullStopCase{"Exclamation", "Done!", "Done!"},
        FullStopCase{"Slash", "Done/", "Done/."}, FullStopCase{"Digit", "Error 5", "Error 5."},
        FullStopCase{"NonAscii", QString::fromUtf8("Fehler ä"), QString::fromUtf8("Fehler ä.")}),
    [](const ::testing::TestParamInfo<FullStopCase>& info) { return info.param.name; });

// A handler that throws, as the picker setters do, behind a button of a window.
class UncaughtErrorTest : public ::testing::Test {
protected:
    UncaughtErrorTest() {
        form.resize(200, 100);
        button.setGeometry(10, 10, 80, 30);
    }

    // Declared before the button, which takes it as parent. Members are destroyed in reverse
    // order, so the button leaves its parent before the form goes and the form never deletes a
    // member.
    TForm form;
    TButton button{&form};
};

TEST_F(UncaughtErrorTest, ErrorLeavingAHandlerShowsTheDefaultErrorDisplayAndTheProgramGoesOn) {
    AnswerBoxes boxes;
    int clicks = 0;
    button.OnClick = [&] {
        // Counted before the throw, so the count shows that the handler ran although it never
        // returns normally.
        ++clicks;
        throw EDateTimeError("You must be in ShowCheckbox mode to set to this date");
    };
    ASSERT_TRUE(showWindow(form));

    clickAt(button);
    // The second click shows that the first error left the program able to handle input.
    clickAt(button);

    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(boxes.seen.size(), 2u);
    const SeenBox& box = boxes.seen[0];
    EXPECT_EQ(box.caption, QStringLiteral("Halvora"));
    // The thrown text has no full stop; its last letter sorts after one, so the display adds it.
    EXPECT_EQ(box.text, QStringLiteral("You must be in ShowCheckbox mode to set to this date."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_TRUE(box.modal);
}

TEST_F(UncaughtErrorTest, SilentAbortShowsNothing) {
    AnswerBoxes boxes;
    int clicks = 0;
    button.OnClick = [&] {
        ++clicks;
        throw EAbort("Operation aborted");
    };
    ASSERT_TRUE(showWindow(form));

    clickAt(button);

    // Without this check a click that missed the button would also leave no box and the test would
    // pass for the wrong reason.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST(ShowExceptionTest, EntryPointGuardShowsTheErrorWithTheTitleAsCaption) {
    AnswerBoxes boxes;
    TApplication::instance()->ShowException(EConvertError("Invalid argument to date encode"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("Halvora"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Invalid argument to date encode."));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
}

// The rightmost column of dark pixels of a box's text as drawn.
int inkRight(QMessageBox& box) {
    // QMessageBox gives its text label this object name.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QImage image(label->size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it needs a white ground before the scan for dark
    // ones.
    image.fill(Qt::white);
    // QWidget::render is not a const method, hence the cast.
    const_cast<QLabel*>(label)->render(&image);
    // Stays -1 if no dark pixel is found, which the caller can tell from a real column, as those
    // start at 0.
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128 && x > right) {
                right = x;
            }
        }
    }
    return right;
}

TEST(MessageDialogTest, InformationDialogIsCentredAndEscapeClosesIt) {
    const QString text = QStringLiteral("Written By Quillfen  [30.10.2000]\n\n"
                                        "       Wheel:\t\t seconds or days\n"
                                        "       Wheel+Shift/Ctrl:\t hours");
    QRect geometry;
    bool closedByEscape = false;
    AnswerBoxes boxes([&](QMessageBox& box) {
        // Taken while the box is still open, before Escape closes it; the frame is included
        // because the whole window is what should be centred.
        geometry = box.frameGeometry();
        QTest::keyClick(&box, Qt::Key_Escape);
        closedByEscape = !box.isVisible();
    });

    ShowMessageDialog(text);

    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen[0];
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(box.caption, QStringLiteral("Information"));
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
    EXPECT_EQ(box.escapeButton, QMessageBox::Ok);
    EXPECT_TRUE(box.modal);
    // The one pixel of slack covers the rounding of QRect::center, which yields whole pixels for
    // even and odd sizes alike.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(geometry.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(geometry.center().y() - screen.center().y()), 1);
}

TEST(MessageDialogTest, TabsAreExpandedToTabStops) {
    int withTab = 0;
    int withBlank = 0;
    {
        AnswerBoxes boxes([&](QMessageBox& box) {
            withTab = inkRight(box);
            box.button(QMessageBox::Ok)->click();
        });
        ShowMessageDialog(QStringLiteral("x\ty"));
    }
    {
        AnswerBoxes boxes([&](QMessageBox& box) {
            withBlank = inkRight(box);
            box.button(QMessageBox::Ok)->click();
        });
        ShowMessageDialog(QStringLiteral("x y"));
    }
    // Proves that the scan found text at all; a result of -1 would make the comparison below
    // meaningless.
    ASSERT_GT(withBlank, 0);
    // A tab drawn as a single blank would put the "y" at about the same column in both boxes. More
    // than three average characters of difference needs a real tab stop.
    EXPECT_GT(withTab, withBlank + 3 * QFontMetrics(QApplication::font()).averageCharWidth());
}

} // namespace
