// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FirstEvents.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <utility>

namespace {

enum class Run { AtTheEvent, FromTheEventLoop };

class FirstEventFilter : public QObject {
public:
    FirstEventFilter(QWidget& widget, QEvent::Type type, Run run, std::function<void()> then)
        : QObject(&widget)
        , m_widget(widget)
        , m_type(type)
        , m_run(run)
        , m_then(std::move(then)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_widget && event->type() == m_type) {
            m_widget.removeEventFilter(this);
            std::function<void()> then = std::move(m_then);
            deleteLater();
            if (m_run == Run::AtTheEvent) {
                then();
            } else {
                QMetaObject::invokeMethod(&m_widget, std::move(then), Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QWidget& m_widget;
    const QEvent::Type m_type;
    const Run m_run;
    std::function<void()> m_then;
};

} // namespace

void whenFirstShown(QWidget& widget, std::function<void()> then) {
    new FirstEventFilter(widget, QEvent::Show, Run::AtTheEvent, std::move(then));
}

void afterFirstPaint(QWidget& widget, std::function<void()> then) {
    // Queued: the widget's children are painted and the whole window flushed first.
    new FirstEventFilter(widget, QEvent::Paint, Run::FromTheEventLoop, std::move(then));
}
