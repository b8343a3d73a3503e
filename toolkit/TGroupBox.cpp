#include "toolkit/TGroupBox.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        return true;
    default:
        return false;
    }
}

} // namespace

TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent) {}

void TGroupBox::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (enabled) {
        return;
    }
    // Installing again moves the filter but never doubles it, so each disabling covers the children
    // added since the last one.
    installEventFilter(this);
    const auto descendants = findChildren<QWidget*>();
    for (QWidget* descendant : descendants) {
        descendant->installEventFilter(this);
    }
    if (QWidget* focused = focusWidget(); focused != nullptr && focused->hasFocus()) {
        focused->clearFocus();
    }
}

QRect TGroupBox::clientRect() const {
    const int top = QFontMetrics(font()).height() + 2;
    return QRect(2, top, qMax(0, width() - 4), qMax(0, height() - top - 2));
}

bool TGroupBox::blocksInput(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const auto* box = qobject_cast<const TGroupBox*>(w);
            box != nullptr && !box->m_enabled) {
            return true;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

bool TGroupBox::eventFilter(QObject* watched, QEvent* event) {
    if (!m_enabled && isInputEvent(event->type())) {
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
