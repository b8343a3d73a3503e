// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TGroupBox.h"

#include <QChildEvent>
#include <QEvent>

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
    : TCustomGroupBox(parent) {
    watch(this);
}

void TGroupBox::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        if (QWidget* focused = focusWidget(); focused != nullptr && focused->hasFocus()) {
            focused->clearFocus();
        }
    }
}

void TGroupBox::watch(QObject* object) {
    // Installing again moves the filter but never doubles it.
    object->installEventFilter(this);
    const auto descendants = object->findChildren<QObject*>();
    for (QObject* descendant : descendants) {
        descendant->installEventFilter(this);
    }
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
    // Every control put inside, at any depth and at any time, is watched from the moment it
    // arrives: Qt announces each new child to its parent, which is watched already.
    if (event->type() == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
    }
    if (!m_enabled && isInputEvent(event->type()) && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        return true;
    }
    return TCustomGroupBox::eventFilter(watched, event);
}
