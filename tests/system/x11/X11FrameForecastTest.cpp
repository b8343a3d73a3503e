// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11FrameForecast.h"

#include "tests/system/x11/TestDisplay.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// After GoogleTest's headers, which Xlib's macros (None, Bool, Status) would break.
#include "system/x11/X11Property.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Geometry {
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
};

Geometry geometryOf(Display* display, Window window) {
    Geometry geometry;
    Window root = None;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(display, window, &root, &geometry.x, &geometry.y, &geometry.width,
                 &geometry.height, &border, &depth);
    return geometry;
}

// How a window at (300, 200), 400 by 150, is about to be shown: placed by its program, and with a
// height it has not taken yet, as a program's window has while it is being laid out.
Window unmappedPlacedWindow(Display* display, int keptHeight) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 300, 200, 400, 150, 0, 0, 0);
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
    hints.x = 300;
    hints.y = 200;
    hints.width = 400;
    hints.height = 150;
    hints.min_height = hints.max_height = keptHeight;
    hints.max_width = 32767;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, "forecast");
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
    return window;
}

std::vector<unsigned long> frameExtents(Display* display, Window window) {
    return items32(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
}

// The window that the forecast is for is not touched: openbox answers the request by configuring
// the window it is asked about as though it were in its frame already, and a toolkit that took
// that for the window's place opened the window in the screen's corner instead of where its
// program had put it. The forecast is the frame that the window gets once it maps.
TEST(FrameForecast, IsTheFrameTheWindowGetsAndLeavesTheWindowWhereItsProgramPutIt) {
    for (const int keptHeight : {150, 120}) {
        SCOPED_TRACE(keptHeight == 150 ? "a height that keeps to the hints"
                                       : "a height the hints do not allow yet");
        TestDisplay desktop(true);
        const std::unique_ptr<Display, int (*)(Display*)> display(
            XOpenDisplay(desktop.name().c_str()), XCloseDisplay);
        ASSERT_TRUE(display);
        const Window window = unmappedPlacedWindow(display.get(), keptHeight);

        const QMargins forecast =
            FrameForecast(desktop.name(), window, std::chrono::milliseconds(5000)).frame();

        XSync(display.get(), False);
        XEvent event;
        EXPECT_FALSE(XCheckTypedWindowEvent(display.get(), window, ConfigureNotify, &event))
            << "the window was told of a place";
        const Geometry kept = geometryOf(display.get(), window);
        EXPECT_EQ(kept.x, 300);
        EXPECT_EQ(kept.y, 200);
        EXPECT_EQ(kept.height, 150u);
        EXPECT_TRUE(frameExtents(display.get(), window).empty());

        XMapWindow(display.get(), window);
        std::vector<unsigned long> framed;
        ASSERT_TRUE(waitUntil([&] {
            framed = frameExtents(display.get(), window);
            return !framed.empty();
        }));
        ASSERT_EQ(framed.size(), 4u);
        EXPECT_FALSE(forecast.isNull());
        EXPECT_EQ(forecast, QMargins(static_cast<int>(framed[0]), static_cast<int>(framed[2]),
                                     static_cast<int>(framed[1]), static_cast<int>(framed[3])));
    }
}

} // namespace
