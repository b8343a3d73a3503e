#include "toolkit/WindowPlacement.h"

#include "toolkit/WindowSystemKind.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

// Asked of the window system each time: the widget's own copy is taken at a move, and a window
// manager that frames the window without moving it leaves that copy empty.
QMargins frameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// Edges read from a file may lie anywhere in the integer range: widths in 64 bits.
qint64 extent(int from, int to) {
    return static_cast<qint64>(to) - from;
}

int saturated(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window)
    : QObject(&window)
    , m_window(window) {
    if (onWayland()) {
        m_keptPlace = m_window.geometry().topLeft();
    }
    m_normal = frame();
    m_window.installEventFilter(this);
}

bool WindowPlacement::normalState() const {
    return !(m_window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

TRect WindowPlacement::frame() const {
    const QRect outer = m_window.geometry().marginsAdded(frameMargins(m_window));
    if (m_keptPlace) {
        const QPoint place = *m_keptPlace;
        return {place.x(), place.y(), saturated(qint64{place.x()} + outer.width()),
                saturated(qint64{place.y()} + outer.height())};
    }
    return {outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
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

void WindowPlacement::set(const TWindowPlacement& placement) {
    const TRect& bounds = placement.rcNormalPosition;
    const QRect reach = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const qint64 width = std::clamp<qint64>(extent(bounds.left, bounds.right), 0, reach.width());
    const qint64 height = std::clamp<qint64>(extent(bounds.top, bounds.bottom), 0, reach.height());
    if (m_keptPlace) {
        m_keptPlace = QPoint(bounds.left, bounds.top);
        m_awaitingFrame.reset();
        const QMargins margins = frameMargins(m_window);
        m_window.resize(
            static_cast<int>(std::max<qint64>(0, width - margins.left() - margins.right())),
            static_cast<int>(std::max<qint64>(0, height - margins.top() - margins.bottom())));
        m_normal = frame();
        return;
    }
    qint64 left = bounds.left;
    qint64 top = bounds.top;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const bool onAScreen = std::any_of(screens.begin(), screens.end(), [&](QScreen* screen) {
        const QRect area = screen->availableGeometry();
        return width > 0 && height > 0 && left < area.left() + qint64{area.width()} &&
               area.left() < left + width && top < area.top() + qint64{area.height()} &&
               area.top() < top + height;
    });
    if (!onAScreen) {
        // All of the window where it fits, and its corner in any case: bounds without a height
        // (the resize rule gives one later) must not end up just past the screen's edge.
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        left = std::clamp<qint64>(
            left, primary.left(),
            std::max<qint64>(primary.left(), primary.right() + 1 - std::max<qint64>(width, 1)));
        top = std::clamp<qint64>(
            top, primary.top(),
            std::max<qint64>(primary.top(), primary.bottom() + 1 - std::max<qint64>(height, 1)));
    }
    // Within reach of a screen, every edge fits in an int.
    const QRect outer(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                      static_cast<int>(height));

    m_normal = {outer.left(), outer.top(), outer.left() + outer.width(),
                outer.top() + outer.height()};
    const QMargins margins = frameMargins(m_window);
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
    m_placingInFrame = false;
    const QMargins margins = frameMargins(m_window);
    if (!m_awaitingFrame || !normalState()) {
        return;
    }
    const TRect bounds = *m_awaitingFrame;
    m_awaitingFrame.reset();
    if (!margins.isNull()) {
        place(
            QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top),
            margins);
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (normalState() && !m_awaitingFrame) {
            m_normal = frame();
        }
        break;
    case QEvent::Paint:
        // On the screen: the window manager has framed the window by now, and told its place.
        // Once the events of this turn are through, the frame takes the bounds that were set.
        if (m_awaitingFrame && !m_placingInFrame) {
            m_placingInFrame = true;
            QMetaObject::invokeMethod(this, &WindowPlacement::placeInFrame, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}
