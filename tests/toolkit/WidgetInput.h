#pragma once

#include <QPoint>
#include <QTest>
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

// Shows a top-level window and waits until the offscreen platform has exposed it.
inline bool showWindow(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}
