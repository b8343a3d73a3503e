// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent)
    : TCustomGroupBox(parent)
    , m_group(new QButtonGroup(this)) {}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* button : m_buttons) {
        items.append(button->text());
    }
    return items;
}

void TRadioGroup::setItems(const QStringList& items) {
    const int index = ItemIndex();
    for (QRadioButton* button : m_buttons) {
        delete button;
    }
    m_buttons.clear();
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, this);
        m_group->addButton(button, static_cast<int>(m_buttons.size()));
        m_buttons.push_back(button);
        button->show();
    }
    setItemIndex(index < static_cast<int>(m_buttons.size()) ? index : -1);
    arrangeButtons();
}

int TRadioGroup::ItemIndex() const {
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    index = std::min(index, static_cast<int>(m_buttons.size()) - 1);
    if (index >= 0) {
        m_buttons[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group never lets its checked button go, so none is chosen with it off.
    m_group->setExclusive(false);
    for (QRadioButton* button : m_buttons) {
        button->setChecked(false);
    }
    m_group->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    TCustomGroupBox::resizeEvent(event);
    arrangeButtons();
}

void TRadioGroup::arrangeButtons() {
    if (m_buttons.empty()) {
        return;
    }
    // One column in the client area, inside the frame, the buttons sharing the height evenly.
    // The margins are narrow: Qt's indicators do not shrink with the scaled font, and at 96 pixels
    // per inch the items would otherwise lose their last letters.
    const QRect client = clientRect();
    const int count = static_cast<int>(m_buttons.size());
    const int rowHeight = qMax(0, client.height() - 2) / count;
    for (int row = 0; row < count; ++row) {
        m_buttons[static_cast<std::size_t>(row)]->setGeometry(
            client.left() + 1, client.top() + row * rowHeight, qMax(0, client.width() - 1),
            rowHeight);
    }
}
