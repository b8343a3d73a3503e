// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/TimerFormTest.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"

#include <QTest>
#include <algorithm>
#include <string>

namespace {

// The user drags the window to a client width of the right-hand boxes' left edge plus `beyond`
// pixels, and to a height.
struct ResizeCase {
    // Also the box width to expect, except that a negative value expects 0.
    int beyond;
    int height;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.beyond << " px beyond, " << c.height << " px high";
}

class ResizeTest : public TimerFormTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, TheRightHandBoxesReachTheRightEdgeAndTheHeightSpringsBack) {
    auto* timeLeftBox = control<TGroupBox>("GroupBoxTL");
    auto* clockBox = control<TGroupBox>("GroupBoxCurrTime");
    // The bottom of GroupBoxCurrTime, 144 + 137 at the stored resolution.
    const int fittedHeight = form->scale(281);
    ASSERT_EQ(form->height(), fittedHeight) << "fitted when the window was first shown";
    ASSERT_EQ(timeLeftBox->x(), clockBox->x());

    // The width is taken from the box's real position, so a case means the same at whatever scale
    // the form is laid out.
    const int width = timeLeftBox->x() + GetParam().beyond;
    form->resize(width, GetParam().height);

    // The height is corrected after the resize, so the size is polled for up to two seconds; the
    // box widths below are read only once it has settled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(width, fittedHeight); }, 2000))
        << form->width() << " x " << form->height();
    const int boxWidth = std::max(0, GetParam().beyond);
    EXPECT_EQ(timeLeftBox->width(), boxWidth);
    EXPECT_EQ(clockBox->width(), boxWidth);
    // Each label has to fill its own box's client area, even when the box has shrunk to no width.
    for (const char* name : {"TLText", "CurrTimeLabel"}) {
        const auto* label = control<TLabel>(name);
        EXPECT_EQ(label->geometry(), qobject_cast<TGroupBox*>(label->parentWidget())->clientRect())
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Drags, ResizeTest,
                         testing::Values(ResizeCase{700, 500}, ResizeCase{300, 100},
                                         ResizeCase{1, 281}, ResizeCase{0, 400},
                                         ResizeCase{-100, 300}),
                         [](const testing::TestParamInfo<ResizeCase>& info) {
                             // Test names may not contain a minus sign, so -100 with height 300
                             // becomes "Minus100PastTheBoxes_Height300".
                             const int beyond = info.param.beyond;
                             return (beyond < 0 ? "Minus" + std::to_string(-beyond)
                                                : std::to_string(beyond)) +
                                    "PastTheBoxes_Height" + std::to_string(info.param.height);
                         });

} // namespace
