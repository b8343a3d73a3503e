// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <utility>

namespace {

class FirstPaintFilter : public QObject {
public:
    FirstPaintFilter(QWidget& widget, std::function<void()> then)
        : QObject(&widget)
        , m_widget(widget)
        , m_then(std::move(then)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_widget && event->type() == QEvent::Paint) {
            m_widget.removeEventFilter(this);
            // Queued: the widget's children are painted and the whole window flushed first.
            QMetaObject::invokeMethod(&m_widget, std::move(m_then), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_widget;
    std::function<void()> m_then;
};

} // namespace

void afterFirstPaint(QWidget& widget, std::function<void()> then) {
    new FirstPaintFilter(widget, std::move(then));
}
