// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FirstShow.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <utility>

namespace {

class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QWidget& widget, std::function<void()> then)
        : QObject(&widget)
        , m_widget(widget)
        , m_then(std::move(then)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_widget && event->type() == QEvent::Show) {
            m_widget.removeEventFilter(this);
            const std::function<void()> then = std::move(m_then);
            deleteLater();
            then();
        }
        return false;
    }

private:
    QWidget& m_widget;
    std::function<void()> m_then;
};

} // namespace

void whenFirstShown(QWidget& widget, std::function<void()> then) {
    new FirstShowFilter(widget, std::move(then));
}
