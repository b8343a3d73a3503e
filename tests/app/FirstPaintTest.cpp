// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FirstEvents.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FirstPaintTest, RunsOnceFromTheLoopAfterTheWindowsFirstPaint) {
    CountingWidget window;
    window.resize(200, 100);
    std::vector<int> paintsWhenRun;
    afterFirstPaint(window, [&] { paintsWhenRun.push_back(window.paints); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paintsWhenRun.empty(); }));
    EXPECT_GE(paintsWhenRun.front(), 1);
    const int painted = window.paints;
    window.repaint();
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints >= painted + 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(paintsWhenRun.size(), 1u);
}

TEST(FirstPaintTest, NothingRunsForAWindowGoneBeforeItsPaintWasHandled) {
    int runs = 0;
    {
        CountingWidget window;
        afterFirstPaint(window, [&] { ++runs; });
        QPaintEvent paint(QRect(0, 0, 10, 10));
        QCoreApplication::sendEvent(&window, &paint);
        ASSERT_EQ(window.paints, 1);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
