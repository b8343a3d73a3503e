#include "toolkit/TForm.h"

#include "toolkit/TApplication.h"
#include "toolkit/TGroupBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setMouseTracking(true);
    // Qt passes no mouse move over a disabled child to its parent; an application filter sees it.
    QCoreApplication::instance()->installEventFilter(this);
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

void TForm::setClientWidth(int width) {
    resize(width, height());
}

void TForm::setClientHeight(int height) {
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
    if (!CloseQuery()) {
        return;
    }
    const TApplication* application = TApplication::instance();
    if (application != nullptr && application->MainForm() == this) {
        // The main form ends the program instead of hiding: the loop ends at the next turn and the
        // window stays visible until then. exit rather than quit, which would ask every window
        // to close once more.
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

void TForm::destroying() {
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (OnDestroy) {
        OnDestroy();
    }
}
