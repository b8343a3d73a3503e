// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Exceptions.h"
#include "tests/support/WidgetInput.h"
#include "tests/toolkit/ToolkitTestApp.h"
#include "toolkit/LayoutScale.h"
#include "toolkit/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Checks how a form adapts its font and layout to the screen, and how the application object runs,
// closes and refreshes its settings. The scaling tests compare computed sizes with tables and with
// a form loaded from a design. The main form tests create a form through the application, queue an
// action, run the event loop and look at how it ended. The application object and the time source
// are shared between tests, so a test that makes a main form deletes it, and the one that changes
// the settings puts them back.
struct FontCase {
    int ppi;
    int characterHeight;

    // Keeps failure messages down to the resolution, which tells the cases apart.
    friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.ppi << " ppi"; }
};

class WindowFontTest : public ::testing::TestWithParam<FontCase> {};

// The design height of 13 belongs to 120 ppi and scales with the resolution, rounded to the
// nearest pixel: 13 * 96 / 120 = 10.4 gives 10, and 13 * 144 / 120 = 15.6 gives 16. The same
// result is checked on a loaded form and in the bare calculation, where the height goes in and
// comes out negative.
TEST_P(WindowFontTest, WindowFontFollowsTheScreenResolution) {
    TForm form;
    form.loadDesign(TFormDesign{QStringLiteral("Liberation Sans"), 13, 120, 16}, GetParam().ppi);
    EXPECT_EQ(form.font().pixelSize(), GetParam().characterHeight);
    EXPECT_EQ(LayoutScale::fontHeightForScreen(-13, 120, GetParam().ppi),
              -GetParam().characterHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFontTest,
                         ::testing::Values(FontCase{96, 10}, FontCase{120, 13}, FontCase{144, 16},
                                           FontCase{100, 11}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             return std::to_string(info.param.ppi) + "ppi";
                         });

// The text height is the measured one; the stored bounds belong to a text height of 16.
struct BoundsCase {
    int textHeight;
    QRect stored;
    QRect scaled;

    friend void PrintTo(const BoundsCase& c, std::ostream* os) {
        *os << "text height " << c.textHeight;
    }
};

class LayoutScaleTest : public ::testing::TestWithParam<BoundsCase> {};

// Left, top, right and bottom are scaled and rounded separately, and the size is what lies between
// them. For the stored width 577 at x 264 and text height 11, the edges become 182 and 578, so the
// width is 396; scaling the width alone would give 396.69 and round to 397. Rounding edges keeps
// controls that touch in the design touching on screen.
TEST_P(LayoutScaleTest, BoundsScaleByTheMeasuredTextHeightEdgeByEdge) {
    const QRect& stored = GetParam().stored;
    EXPECT_EQ(LayoutScale(GetParam().textHeight, 16)
                  .scaleBounds(stored.x(), stored.y(), stored.width(), stored.height()),
              GetParam().scaled);
}

// At 96 ppi the window font is 10 pixels high; a text height of 11, 12 or 13 is what a face
// measures there. 16 is the stored one and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    TextHeights, LayoutScaleTest,
    ::testing::Values(
        // DatePicker 40, 16, 185 x 24: right edge 225 * 11 / 16 = 154.69, left 27.5 rounds up.
        BoundsCase{11, QRect(40, 16, 185, 24), QRect(28, 11, 127, 17)},
        // GroupBoxCurrTime 264, 144, 577 x 137: 181.5 -> 182, 841 * 11 / 16 = 578.19.
        BoundsCase{11, QRect(264, 144, 577, 137), QRect(182, 99, 396, 94)},
        BoundsCase{12, QRect(40, 16, 185, 24), QRect(30, 12, 139, 18)},
        BoundsCase{13, QRect(0, 240, 81, 41), QRect(0, 195, 66, 33)},
        BoundsCase{16, QRect(7, 66, 29, 8), QRect(7, 66, 29, 8)},
        BoundsCase{20, QRect(7, 66, 29, 8), QRect(9, 83, 36, 10)}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) {
        // Test names must be unique and hold only letters, digits and underscores. The height is
        // part of the name because two cases share the same stored bounds; a case with a negative
        // coordinate would bring in a minus sign.
        const QRect& r = info.param.stored;
        return "Height" + std::to_string(info.param.textHeight) + "_" + std::to_string(r.x()) +
               "_" + std::to_string(r.y()) + "_" + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    });

TEST(FormLoadTest, ControlsAndOwnFontsScaleByTheTextHeightOfTheAdaptedWindowFont) {
    TForm form;
    form.loadDesign(TFormDesign{QStringLiteral("Liberation Sans"), 13, 120, 16}, 96);
    // Measured from the form after loadDesign has set its font, as the scale depends on what the
    // installed face really measures.
    const int measured = QFontMetrics(form.font()).height();
    TButton button(&form);
    form.placeControl(&button, 40, 16, 185, 24);
    form.setOwnFont(&button, QStringLiteral("Liberation Sans"), 120);

    // Built from the measured height instead of fixed numbers, so the expectations hold for
    // whatever height the face turns out to have.
    const LayoutScale expected(measured, 16);
    EXPECT_EQ(button.geometry(), expected.scaleBounds(40, 16, 185, 24));
    EXPECT_EQ(button.font().pixelSize(), expected.scale(120));
    // With a measured height of 16 the scale would change nothing, and the checks above would pass
    // even if no scaling took place.
    EXPECT_NE(measured, 16) << "a 10-pixel face measures less than the stored 16";
}

// A form whose constructor reads the form variable, as handlers called from it do.
class ProbeForm : public TForm {
public:
    // With fail set, the constructor throws before it sizes the form or installs the handler, so
    // no form comes into being.
    explicit ProbeForm(bool fail = false) {
        if (fail) {
            throw EConvertError("Invalid argument to time encode");
        }
        resize(300, 200);
        // Counts the queries and answers with allowClose, which a test can clear to refuse the
        // close.
        OnCloseQuery = [this](bool& canClose) {
            ++closeQueries;
            canClose = allowClose;
        };
    }
    int closeQueries = 0;
    bool allowClose = true;
};

// Each test creates its own main form and deletes it at the end, so that the next test's form is
// the main form again.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateForm stores the new form in the fixture's pointer. The assertion after it would
        // fail if an earlier test had left its own main form behind.
        TApplication::instance()->CreateForm(form);
        ASSERT_EQ(TApplication::instance()->MainForm(), form);
    }
    void TearDown() override { delete form; }

    // Runs the loop with `action` queued until something ends it, or for at most `limitMs`; returns
    // the loop's exit code, or nothing when the limit ended it.
    std::optional<int> runWith(const std::function<void()>& action, int limitMs = 5000) {
        // A zero timer fires only once the loop runs, so the action happens inside Run. With the
        // form as context it is dropped if the form goes first.
        QTimer::singleShot(0, form, action);
        bool limitReached = false;
        // Local to this call, so a limit that has not expired is destroyed on return and cannot
        // stop the loop of a later test.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, form, [&limitReached] {
            limitReached = true;
            // The code itself is never returned: limitReached turns this ending into an empty
            // result, so callers can tell it from any exit code.
            QCoreApplication::exit(99);
        });
        limit.start(limitMs);
        const int code = TApplication::instance()->Run();
        return limitReached ? std::nullopt : std::optional<int>(code);
    }

    ProbeForm* form = nullptr;
};

TEST_F(MainFormTest, FailingConstructorLeavesTheVariableNullAndTheErrorGoesOn) {
    ProbeForm* failing = nullptr;
    // The extra argument is passed on to the form's constructor, which throws. The main form made
    // in SetUp has to keep its role.
    EXPECT_THROW(TApplication::instance()->CreateForm(failing, true), EConvertError);
    EXPECT_EQ(failing, nullptr);
    EXPECT_EQ(TApplication::instance()->MainForm(), form);
}

// The two ways in which a user closes the window; both have to behave the same.
enum class CloseCommand { ExitButton, CloseBox };

void PrintTo(CloseCommand command, std::ostream* os) {
    *os << (command == CloseCommand::ExitButton ? "ExitButton" : "CloseBox");
}

// The fixture is also used by plain tests without a parameter, so the parameter is mixed in here
// through WithParamInterface.
class CloseTest : public MainFormTest, public ::testing::WithParamInterface<CloseCommand> {
protected:
    void close() {
        if (GetParam() == CloseCommand::ExitButton) {
            form->Close();
        } else {
            // The close box, Alt+F4 and the window menu reach Qt as a close of the window.
            form->windowHandle()->close();
        }
    }
};

TEST_P(CloseTest, CloseQueryRunsThenTheLoopEndsWithTheWindowStillShowing) {
    bool visibleWhenLoopEnded = false;
    // The signal comes as the loop ends, the moment at which the window must still be visible.
    // With the form as context the connection goes when TearDown deletes the form.
    QObject::connect(TApplication::instance(), &QCoreApplication::aboutToQuit, form,
                     [&] { visibleWhenLoopEnded = form->isVisible(); });
    EXPECT_EQ(runWith([this] { close(); }), 0);
    EXPECT_EQ(form->closeQueries, 1);
    EXPECT_TRUE(visibleWhenLoopEnded);
    EXPECT_TRUE(form->isVisible());
}

TEST_P(CloseTest, RefusedCloseQueryKeepsTheProgramRunning) {
    form->allowClose = false;
    bool runningAfterRefusal = false;
    // An empty result is the success here: it means that only the 200 ms limit stopped the loop.
    // The check queued at 50 ms falls well inside that time.
    EXPECT_EQ(runWith(
                  [this, &runningAfterRefusal] {
                      close();
                      // Needs a loop that is still running after the refusal; if the close had
                      // ended it at once, the flag would stay false.
                      QTimer::singleShot(50, form, [this, &runningAfterRefusal] {
                          runningAfterRefusal = form->isVisible();
                      });
                  },
                  200),
              std::nullopt);
    EXPECT_EQ(form->closeQueries, 1);
    EXPECT_TRUE(runningAfterRefusal);
}

INSTANTIATE_TEST_SUITE_P(Commands, CloseTest,
                         ::testing::Values(CloseCommand::ExitButton, CloseCommand::CloseBox),
                         [](const ::testing::TestParamInfo<CloseCommand>& info) {
                             return info.param == CloseCommand::ExitButton ? "ExitButton"
                                                                           : "CloseBox";
                         });

TEST_F(MainFormTest, SessionEndRunsTheCloseQueryAndEndsTheLoopWithCodeZero) {
    EXPECT_EQ(runWith([] { TApplication::instance()->EndSession(); }), 0);
    // Exactly one query: ending the session must not ask again as the loop stops.
    EXPECT_EQ(form->closeQueries, 1);
}

TEST_F(MainFormTest, ShowRaisesOnShowAndResizeRaisesOnResize) {
    int shows = 0;
    int resizes = 0;
    form->OnShow = [&] {
        ++shows;
    };
    form->OnResize = [&] {
        ++resizes;
    };
    ASSERT_TRUE(showWindow(*form));
    EXPECT_EQ(shows, 1);
    // Showing the window may raise OnResize by itself, so the count is taken here and only the
    // growth after it is checked.
    const int resizesAtShow = resizes;
    // The form starts 200 pixels high, so 120 is a real change; setting the same height again
    // would cause no resize.
    form->setClientHeight(120);
    EXPECT_EQ(form->ClientHeight(), 120);
    EXPECT_EQ(resizes, resizesAtShow + 1);
}

TEST(LocaleChangeTest, TimeSettingsAreReadAgainInPlace) {
    TApplication& application = *TApplication::instance();
    // Held as a reference across the change, to show that code which keeps one sees the new
    // values.
    const TimeSettings& settings = application.timeSettings();
    // The source is shared and may have been read before, so the test compares with this count
    // instead of with a fixed number.
    const int readsBefore = testTimeSource().reads;
    QSignalSpy changed(&application, &TApplication::timeSettingsChanged);
    testTimeSource().items.timeSeparator = ".";
    testTimeSource().items.twentyFourHour = true;

    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent delivers the event before it returns, so the results can be checked without
    // running a loop.
    QCoreApplication::sendEvent(&application, &localeChange);

    EXPECT_EQ(testTimeSource().reads, readsBefore + 1);
    // The same address means that the settings object was updated and not replaced.
    EXPECT_EQ(&application.timeSettings(), &settings);
    EXPECT_EQ(settings.timeSeparator, ".");
    EXPECT_TRUE(settings.twentyFourHour);
    EXPECT_EQ(changed.count(), 1);
    // Restoring the items is not enough, as the application keeps the values it last read. The
    // second event makes it read the defaults again for later tests, and it comes after the counts
    // have been checked because it adds to them.
    testTimeSource().items = {};
    QCoreApplication::sendEvent(&application, &localeChange);
}

} // namespace
