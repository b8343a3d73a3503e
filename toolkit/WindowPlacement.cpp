// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/WindowPlacement.h"

#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/WindowSystemKind.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <qmath.h>
#include <utility>

namespace {

// Edges read from a file may lie anywhere in the integer range: widths in 64 bits.
qint64 extent(int from, int to) {
    return static_cast<qint64>(to) - from;
}

qint64 overlap(qint64 start, qint64 length, int areaStart, int areaLength) {
    return std::max<qint64>(0, std::min(start + length, qint64{areaStart} + areaLength) -
                                   std::max<qint64>(start, areaStart));
}

// The screen that holds the largest part of the bounds, or null when they lie on none.
QScreen* screenHolding(qint64 left, qint64 top, qint64 width, qint64 height) {
    QScreen* holding = nullptr;
    qint64 largest = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const qint64 held = overlap(left, width, area.left(), area.width()) *
                            overlap(top, height, area.top(), area.height());
        if (held > largest) {
            largest = held;
            holding = screen;
        }
    }
    return holding;
}

TRect edges(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

int saturated(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// A frame of that size at that place.
TRect at(const QPoint& place, const QSize& size) {
    return {place.x(), place.y(), saturated(qint64{place.x()} + size.width()),
            saturated(qint64{place.y()} + size.height())};
}

} // namespace

WindowPlacement::WindowPlacement(TForm& window)
    : QObject(&window)
    , m_window(window) {
    if (onWayland()) {
        m_keptPlace = m_window.geometry().topLeft();
    }
    m_normal = frame();
    m_window.installEventFilter(this);
}

// Asked of the window system each time: the widget's own copy is taken at a move, and a window
// manager that frames the window without moving it leaves that copy empty. Until the window is
// framed, the frame forecast before its first map stands in.
QMargins WindowPlacement::frameMargins() const {
    const QWindow* handle = m_window.windowHandle();
    const QMargins framed = handle != nullptr ? handle->frameMargins() : QMargins();
    return framed.isNull() ? m_forecast : framed;
}

void WindowPlacement::askFrameForecast() {
    const TApplication* application = TApplication::instance();
    if (application != nullptr && m_window.windowHandle() != nullptr) {
        m_frameAnswer = application->askFrameForecast(m_window.winId());
    }
}

void WindowPlacement::forecastFrame() {
    if (!m_frameAnswer) {
        askFrameForecast();
    }
    const QWindow* handle = m_window.windowHandle();
    const auto answer = std::exchange(m_frameAnswer, nullptr);
    if (!answer || handle == nullptr) {
        return;
    }
    const QMargins native = answer();
    // In the window's own pixels, rounded as the window system's frame is once it is known.
    const qreal ratio = handle->devicePixelRatio();
    m_forecast = QMargins(qRound(native.left() / ratio), qRound(native.top() / ratio),
                          qRound(native.right() / ratio), qRound(native.bottom() / ratio));
}

bool WindowPlacement::normalState() const {
    return !(m_window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

TRect WindowPlacement::frame() const {
    const QRect outer = m_window.geometry().marginsAdded(frameMargins());
    return m_keptPlace ? at(*m_keptPlace, outer.size()) : edges(outer);
}

TWindowPlacement WindowPlacement::get() const {
    TWindowPlacement placement;
    const Qt::WindowStates state = m_window.windowState();
    if (state & Qt::WindowMinimized) {
        placement.showCmd = SW_SHOWMINIMIZED;
        if (state & Qt::WindowMaximized) {
            placement.flags = WPF_RESTORETOMAXIMIZED;
        }
    } else if (state & Qt::WindowMaximized) {
        placement.showCmd = SW_SHOWMAXIMIZED;
    }
    if (m_awaitingFrame) {
        placement.rcNormalPosition = *m_awaitingFrame;
    } else {
        placement.rcNormalPosition = normalState() ? frame() : m_normal;
    }
    return placement;
}

QRect WindowPlacement::withinReach(const TRect& bounds, const QMargins& margins) const {
    const qint64 least = qint64{m_window.leastClientWidth()} + margins.left() + margins.right();
    qint64 width = std::max(extent(bounds.left, bounds.right), least);
    qint64 height = std::max<qint64>(extent(bounds.top, bounds.bottom), 0);
    qint64 left = bounds.left;
    qint64 top = bounds.top;
    QScreen* const holding = screenHolding(left, top, width, height);
    const QRect area = (holding ? holding : QGuiApplication::primaryScreen())->availableGeometry();
    if (width > area.width()) {
        width = area.width();
        left = area.left();
    }
    if (height > area.height()) {
        height = area.height();
        top = area.top();
    }
    if (holding == nullptr) {
        // All of the window where it fits, and its corner in any case: bounds without a height
        // (the resize rule gives one later) must not end up just past the screen's edge.
        left = std::clamp<qint64>(
            left, area.left(),
            std::max<qint64>(area.left(), area.right() + 1 - std::max<qint64>(width, 1)));
        top = std::clamp<qint64>(
            top, area.top(),
            std::max<qint64>(area.top(), area.bottom() + 1 - std::max<qint64>(height, 1)));
    }
    // Within reach of a screen, every edge fits in an int.
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

void WindowPlacement::set(const TWindowPlacement& placement) {
    const QMargins margins = frameMargins();
    const QRect outer = withinReach(placement.rcNormalPosition, margins);
    m_normal = edges(outer);
    if (m_keptPlace) {
        // Of the bounds read, only the size reaches the window.
        m_keptPlace = QPoint(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
        m_normal = at(*m_keptPlace, outer.size());
    }
    m_awaitingFrame.reset();
    if (margins.isNull()) {
        m_awaitingFrame = m_normal;
    }
    place(outer, margins);
}

void WindowPlacement::place(const QRect& outer, const QMargins& margins) {
    // The window's own area inside the frame: once the frame is known the window manager puts it
    // exactly there, whichever reference point it was created with.
    m_window.setGeometry(outer.left() + margins.left(), outer.top() + margins.top(),
                         std::max(0, outer.width() - margins.left() - margins.right()),
                         std::max(0, outer.height() - margins.top() - margins.bottom()));
}

void WindowPlacement::placeInFrame() {
    const bool awaited = m_awaitingFrame.has_value();
    const TRect bounds = m_awaitingFrame.value_or(frame());
    m_awaitingFrame.reset();
    if (!normalState()) {
        return;
    }
    const QMargins margins = frameMargins();
    const QRect outer = withinReach(bounds, margins);
    if (awaited || edges(outer) != bounds) {
        place(outer, margins);
    }
}

void WindowPlacement::keepWithinReach(bool reported) {
    const TRect bounds = frame();
    const QMargins margins = frameMargins();
    // Under load the window manager may still report the size the window was created with after
    // the window has been fitted: taken as it is, the resize rule would ask for that width back
    // and the window would grow past the screen. The last bounds within reach stand instead.
    if (reported && m_shown && edges(withinReach(bounds, margins)) != bounds) {
        place(withinReach(m_normal, margins), margins);
        return;
    }
    m_normal = bounds;
}

void WindowPlacement::minimiseOnceFramed() {
    if (m_framed) {
        QMetaObject::invokeMethod(&m_window, &QWidget::showMinimized, Qt::QueuedConnection);
    } else {
        m_minimiseWhenFramed = true;
    }
}

void WindowPlacement::framed() {
    placeInFrame();
    if (std::exchange(m_minimiseWhenFramed, false)) {
        m_window.showMinimized();
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::WinIdChange:
        // The window exists, with the properties it maps with; its children are shown and laid
        // out before the window itself shows, and the window manager answers meanwhile.
        if (!m_shown && !m_frameAnswer) {
            askFrameForecast();
        }
        break;
    case QEvent::Show:
        // Before the window first maps: the bounds it was given at load, within reach already,
        // with the frame that the window manager foretells or, where it cannot, as far as they
        // can be without the frame.
        if (!m_shown) {
            m_shown = true;
            forecastFrame();
            const TRect bounds = frame();
            const QRect outer = withinReach(bounds, frameMargins());
            if (edges(outer) != bounds) {
                place(outer, frameMargins());
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (normalState() && !m_awaitingFrame) {
            keepWithinReach(event->spontaneous());
        }
        break;
    case QEvent::Paint:
        // On the screen: the window manager has framed the window by now, and told its place.
        // Once the events of this turn are through, the frame takes the bounds that were set, or
        // those it opened with, within reach, and a window to start minimised minimises.
        if (!m_framed) {
            m_framed = true;
            QMetaObject::invokeMethod(this, &WindowPlacement::framed, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}
