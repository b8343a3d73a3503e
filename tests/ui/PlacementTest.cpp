// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/StoredSettingsTest.h"
#include "toolkit/TGroupBox.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <optional>
#include <ostream>

namespace {

// Where the window's frame stands after a restore: its left, top and width (the height is the
// resize rule's). None: the layout's place and size.
struct Bounds {
    int left;
    int top;
    int width;
};

struct PositionCase {
    SettingsKeys keys;
    std::optional<Bounds> expected;

    friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << nameOfKeys(c.keys); }
};

class RestoredPositionTest : public StoredSettingsTest,
                             public testing::WithParamInterface<PositionCase> {};

TEST_P(RestoredPositionTest, TheFrameTakesTheStoredBounds) {
    writeSection(GetParam().keys);
    createAndShow();
    const QRect frame = form->frameGeometry();
    // Without stored bounds, the layout's place and size: its window, 867 pixels wide, does not
    // fit the test's screen, so it opens along the screen's left edge and as wide as the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(screen.width(), 867);
    const Bounds expected = GetParam().expected.value_or(Bounds{screen.left(), 48, screen.width()});
    EXPECT_EQ(frame.left(), expected.left);
    EXPECT_EQ(frame.top(), expected.top);
    EXPECT_EQ(frame.width(), expected.width);
    const auto* box = control<TGroupBox>("GroupBoxCurrTime");
    EXPECT_EQ(form->height(), box->y() + box->height()) << "the resize rule fits the height";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RestoredPositionTest,
    testing::Values(
        PositionCase{{{"NormPos", "100,50,800,400"}}, Bounds{100, 50, 700}},
        PositionCase{{{"NormPos", "100 50 , 800,,400"}}, Bounds{100, 50, 700}},
        PositionCase{{{"NormPos", "100,50,800,400"}, {"PixelsPerInch", "96"}},
                     Bounds{100, 50, 700}},
        // laid out for another resolution: the layout's place and size stay
        PositionCase{{{"NormPos", "100,50,800,400"}, {"PixelsPerInch", "120"}}, std::nullopt},
        // written on another screen: the plain key; the key for this screen comes first
        PositionCase{{{"NormPos(1920x1080)", "10,10,500,300"}, {"NormPos", "150,60,750,300"}},
                     Bounds{150, 60, 600}},
        PositionCase{{{"NormPos" + ThisScreen, "120,70,720,300"}, {"NormPos", "150,60,750,300"}},
                     Bounds{120, 70, 600}},
        PositionCase{{{"NormPos" + ThisScreen, ""}, {"NormPos", "150,60,750,300"}},
                     Bounds{150, 60, 600}},
        // a bad or missing word keeps the window's own bound
        PositionCase{{{"NormPos", "100,x,800"}}, Bounds{100, 48, 700}},
        PositionCase{{{"NormPos", "$64,50,0x320,400"}}, Bounds{100, 50, 700}},
        // no width: nothing of the position is applied
        PositionCase{{{"NormPos", "500,50,400,300"}}, std::nullopt},
        PositionCase{{{"NormPos", "500,50,500,300"}}, std::nullopt},
        PositionCase{{{"NormPos", "100,50,800,400"}, {"FormVersion", "-1"}}, std::nullopt}),
    [](const testing::TestParamInfo<PositionCase>& info) { return nameOfKeys(info.param.keys); });

// Bounds off every screen, or wider than the screens, that a file from another screen or a broken
// file may hold: the window would be out of reach.
struct ReachCase {
    SettingsKeys keys;
    qint64 width;

    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << nameOfKeys(c.keys); }
};

class OutOfReachTest : public StoredSettingsTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(OutOfReachTest, TheWindowIsBroughtOntoTheScreen) {
    writeSection(GetParam().keys);
    createAndShow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_GE(frame.left(), screen.left());
    EXPECT_GE(frame.top(), screen.top());
    EXPECT_LT(frame.top(), screen.top() + screen.height());
    EXPECT_LE(frame.left() + frame.width(), screen.left() + screen.width());
    EXPECT_EQ(frame.width(), std::min<qint64>(GetParam().width, screen.width()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OutOfReachTest,
    testing::Values(ReachCase{{{"NormPos", "5000,5000,5600,5300"}}, 600},
                    ReachCase{{{"NormPos", "-5000,-5000,-4400,-4700"}}, 600},
                    ReachCase{{{"NormPos", "0,0,100000,300"}}, 100000},
                    ReachCase{{{"NormPos", "-2147483648,0,2147483647,300"}}, 4294967295},
                    // no height, far below the screen: the resize rule gives the height later
                    ReachCase{{{"NormPos", "100,5000,700,300"}}, 600},
                    ReachCase{{{"NormPos", "100,2147483647,700"}}, 600}),
    [](const testing::TestParamInfo<ReachCase>& info) { return nameOfKeys(info.param.keys); });

// Stored widths narrower than the window's left-hand column, which a broken file or a window
// dragged narrow may leave: the window keeps that column, and the fitted height.
class NarrowBoundsTest : public StoredSettingsTest, public testing::WithParamInterface<int> {};

TEST_P(NarrowBoundsTest, TheLeftHandColumnStaysInTheWindow) {
    writeSection({{"NormPos", QStringLiteral("10,10,%1,12").arg(10 + GetParam())}});
    createAndShow();
    for (const char* name : {"GroupBoxRT", "GroupBoxRC", "RadioGroupAction", "ButtonStart",
                             "ButtonCancel", "ButtonClose"}) {
        EXPECT_LE(control(name)->geometry().right(), form->width() - 1) << name;
    }
    const auto* box = control<TGroupBox>("GroupBoxCurrTime");
    EXPECT_EQ(form->height(), box->y() + box->height());
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(10, 10));
}

INSTANTIATE_TEST_SUITE_P(Widths, NarrowBoundsTest, testing::Values(1, 12, 40),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Width" + std::to_string(info.param);
                         });

} // namespace

namespace {

struct StateCase {
    const char* showCmd;
    Qt::WindowState state;

    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.showCmd; }
};

class RestoredStateTest : public StoredSettingsTest,
                          public testing::WithParamInterface<StateCase> {};

TEST_P(RestoredStateTest, TheWindowStartsInTheStoredState) {
    writeSection({{"ShowCmd", GetParam().showCmd}});
    createWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    switch (GetParam().state) {
    case Qt::WindowMinimized:
        // shown first, and minimised at once
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->isMinimized(); }));
        break;
    case Qt::WindowMaximized: {
        // Shown maximised, then fitted by the resize rule, which keeps the window's height and so
        // leaves it as wide as the screen in the normal state.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(form->frameGeometry().width(), screen.width());
        const auto* box = control<TGroupBox>("GroupBoxCurrTime");
        EXPECT_EQ(form->height(), box->y() + box->height());
        EXPECT_EQ(box->x() + box->width(), form->width()) << "the resize rule ran";
        break;
    }
    default:
        QTest::qWait(50);
        EXPECT_FALSE(form->isMinimized());
        EXPECT_FALSE(form->isMaximized());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShowCmd, RestoredStateTest,
    testing::Values(StateCase{"0", Qt::WindowNoState}, StateCase{"1", Qt::WindowNoState},
                    StateCase{"2", Qt::WindowMinimized}, StateCase{"3", Qt::WindowMaximized},
                    StateCase{"4", Qt::WindowNoState}, StateCase{"5", Qt::WindowNoState},
                    StateCase{"6", Qt::WindowMinimized}, StateCase{"7", Qt::WindowMinimized},
                    StateCase{"8", Qt::WindowNoState}, StateCase{"9", Qt::WindowNoState},
                    StateCase{"10", Qt::WindowNoState}, StateCase{"x", Qt::WindowNoState}),
    [](const testing::TestParamInfo<StateCase>& info) {
        return std::string("ShowCmd_") + info.param.showCmd;
    });

TEST_F(StoredSettingsTest, AWindowTheUserMinimisedSavesItsStateAndItsNormalBounds) {
    createAndShow();
    form->move(120, 60);
    QTest::qWait(20);
    const QRect normal = form->frameGeometry();
    form->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMinimized(); }));
    form->Close();
    const SettingsSection saved = savedSection();
    EXPECT_EQ(saved.value("ShowCmd"), "2");
    EXPECT_EQ(saved.value("Flags"), "0");
    EXPECT_EQ(saved.value("NormPos"), QStringLiteral("%1,%2,%3,%4")
                                          .arg(normal.left())
                                          .arg(normal.top())
                                          .arg(normal.left() + normal.width())
                                          .arg(normal.top() + normal.height()));
}

} // namespace
