// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TForm.h"

#include "toolkit/ShiftStateConversion.h"
#include "toolkit/TApplication.h"
#include "toolkit/TGroupBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

namespace {

// The delta of one notch of an ordinary wheel.
constexpr int WheelNotch = 120;

bool isMiddleButtonClick(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
    default:
        return false;
    }
}

} // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setMouseTracking(true);
    // Qt passes no mouse move over a disabled child to its parent; an application filter sees it.
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationFontOfForm::ApplicationFontOfForm(const QWidget& form)
    : m_applicationFont(QApplication::font()) {
    QApplication::setFont(form.font());
}

ApplicationFontOfForm::~ApplicationFontOfForm() {
    QApplication::setFont(m_applicationFont);
}

TForm::~TForm() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void TForm::loadDesign(const TFormDesign& design, std::optional<int> screenPixelsPerInch) {
    const int ppi = screenPixelsPerInch.value_or(qRound(screen()->logicalDotsPerInch()));
    QFont windowFont(design.fontFamily);
    windowFont.setPixelSize(
        LayoutScale::fontHeightForScreen(design.fontCharacterHeight, design.pixelsPerInch, ppi));
    setFont(windowFont);
    m_scale = LayoutScale(QFontMetrics(windowFont).height(), design.textHeight);
}

void TForm::placeControl(QWidget* control, int left, int top, int width, int height) const {
    control->setGeometry(m_scale.scaleBounds(left, top, width, height));
}

void TForm::setOwnFont(QWidget* control, const QString& family, int characterHeight) const {
    QFont ownFont(family);
    ownFont.setPixelSize(m_scale.scale(characterHeight));
    control->setFont(ownFont);
}

void TForm::setClientHeight(int height) {
    if (minimumHeight() != height || maximumHeight() != height) {
        setFixedHeight(height);
    }
    resize(width(), height);
}

void TForm::Close() {
    close();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(canClose);
    }
    return canClose;
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show is the window manager restoring the window, not the program showing it.
    if (!event->spontaneous() && OnShow) {
        OnShow();
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    // A close request that arrives while the program ends, such as a second Alt+F4, has been
    // answered already.
    if (m_endingProgram || !CloseQuery()) {
        return;
    }
    const TApplication* application = TApplication::instance();
    if (application != nullptr && application->MainForm() == this) {
        // The main form ends the program instead of hiding: the loop ends at the next turn and the
        // window stays visible until then. exit rather than quit, which would ask every window
        // to close once more.
        m_endingProgram = true;
        QCoreApplication::exit(0);
        return;
    }
    event->accept();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResize) {
        OnResize();
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this) {
            routeMouseMove(widget, static_cast<QMouseEvent*>(event));
        }
    }
    // The wheel is taken where the window system hands it to the form's window, before Qt picks
    // the widget under the pointer: Qt gives that widget the focus, by its focus policy, before
    // any filter sees the widget's own delivery. An open popup, such as a picker's calendar,
    // keeps the wheel.
    if (event->type() == QEvent::Wheel && watched == windowHandle() &&
        QApplication::activePopupWidget() == nullptr) {
        routeWheel(*static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    }
    // The middle button does nothing to a control: Qt would give the control under the pointer
    // the focus at the press, which changes the windows that a wheel message passes while the
    // button is held, and an edit field would paste the selection. Taken where the window system
    // hands it to the form's window, for the same reason as the wheel; the button still counts
    // as held for the wheel.
    if (watched == windowHandle() && isMiddleButtonClick(*event)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::routeMouseMove(QWidget* receiver, QMouseEvent* event) {
    const QPoint position = receiver->mapTo(this, event->position().toPoint());
    QWidget* under = childAt(position);
    if (under == nullptr) {
        under = this;
    }
    // The filter sees the event again at each parent it propagates to; only its first delivery,
    // to the widget under the pointer, counts.
    if (under != receiver) {
        return;
    }
    // A control that takes no mouse input hands it to its parent, up to the form itself.
    QWidget* target = under;
    while (target != this && (!target->isEnabled() || TGroupBox::blocksInput(target))) {
        target = target->parentWidget();
    }
    if (target == this && OnMouseMove) {
        OnMouseMove(event->modifiers(), position.x(), position.y());
    }
}

void TForm::routeWheel(const QWheelEvent& event) {
    // Qt turns Alt+wheel into a horizontal turn.
    const QPoint angle = event.angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // High-resolution wheels and touchpads report a notch in small parts; a turn the other way
    // starts counting afresh.
    if ((delta < 0 && m_wheelRemainder > 0) || (delta > 0 && m_wheelRemainder < 0)) {
        m_wheelRemainder = 0;
    }
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / WheelNotch;
    m_wheelRemainder -= notches * WheelNotch;
    const TShiftState shift = toShiftState(event.modifiers(), event.buttons());
    const QPoint pointer = event.globalPosition().toPoint();
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        mouseWheelMessage(shift, notches < 0 ? -WheelNotch : WheelNotch,
                          TPoint{pointer.x(), pointer.y()});
    }
}

void TForm::mouseWheelMessage(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (!OnMouseWheel) {
        return;
    }
    // An error leaves the loop too: the message goes no further.
    const int windows = windowsFromFocusToForm();
    for (int window = 0; window < windows; ++window) {
        bool handled = false;
        OnMouseWheel(shift, wheelDelta, mousePos, handled);
        if (handled) {
            return;
        }
    }
}

QWidget* TForm::ActiveControl() const {
    QWidget* control = focusWidget();
    if (control == nullptr || control == this) {
        return nullptr;
    }
    // A part that takes the focus for its control, such as a picker's text field, is not a window
    // of its own.
    while (control->parentWidget() != this && control->parentWidget()->focusProxy() == control) {
        control = control->parentWidget();
    }
    return control;
}

int TForm::windowsFromFocusToForm() const {
    int windows = 1;
    for (const QWidget* control = ActiveControl(); control != nullptr && control != this;
         control = control->parentWidget()) {
        ++windows;
    }
    return windows;
}

void TForm::destroying() {
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (OnDestroy) {
        OnDestroy();
    }
}
