// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QPoint>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// Input as the window system delivers it: to the top-level window at a point, so that Qt picks
// the receiver under the pointer itself.
inline QPoint inWindow(const QWidget& widget, QPoint position) {
    return widget.mapTo(widget.window(), position);
}

inline void clickAt(const QWidget& widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget.window()->windowHandle(), button, {},
                      inWindow(widget, widget.rect().center()));
}

inline void moveOver(const QWidget& widget) {
    QTest::mouseMove(widget.window()->windowHandle(), inWindow(widget, widget.rect().center()));
}

// A wheel turn over the middle of `widget`, as the window system delivers it: to the top-level
// window, marked spontaneous, so that Qt passes it on from the widget under the pointer to its
// parents as it does for the user's wheel.
inline void wheelOver(const QWidget& widget, QPoint angleDelta,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButtons buttons = Qt::NoButton) {
    const QPoint at = inWindow(widget, widget.rect().center());
    QWheelEvent event(at, widget.window()->mapToGlobal(at), QPoint(), angleDelta, buttons,
                      modifiers, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget.window()->windowHandle(), &event);
}

// Shows a top-level window and waits until the offscreen platform has exposed it.
inline bool showWindow(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}
