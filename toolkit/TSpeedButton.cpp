// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TSpeedButton.h"

#include <QMouseEvent>

TSpeedButton::TSpeedButton(QWidget* parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMouseTracking(true);
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}

void TSpeedButton::setGroupIndex(int groupIndex) {
    m_groupIndex = groupIndex;
    setCheckable(groupIndex != 0);
}

void TSpeedButton::setDown(bool down) {
    // Without AllowAllUp a group always keeps one button down: only putting another one down puts a
    // down button up.
    if (m_groupIndex == 0 || !down) {
        return;
    }
    setChecked(true);
    if (parentWidget() == nullptr) {
        return;
    }
    const auto siblings = parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TSpeedButton* sibling : siblings) {
        if (sibling != this && sibling->m_groupIndex == m_groupIndex) {
            sibling->setChecked(false);
        }
    }
}

void TSpeedButton::nextCheckState() {
    // A click puts the button down and leaves a down one down; the group lets no button up.
    setDown(true);
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint position = event->position().toPoint();
        OnMouseMove(event->modifiers(), position.x(), position.y());
    }
    QToolButton::mouseMoveEvent(event);
}
