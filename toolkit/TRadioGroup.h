// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/TCustomGroupBox.h"

#include <QString>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

// A captioned box of radio buttons in one column, one per item; ItemIndex is the chosen item, -1
// when none is.
class TRadioGroup : public TCustomGroupBox {
    Q_OBJECT
    // Stored properties by the names that the settings file uses.
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const;
    void setItems(const QStringList& items);

    int ItemIndex() const;
    // An index beyond the items is limited to the last one, and one below -1 to -1.
    void setItemIndex(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButtons();

    QButtonGroup* m_group;
    std::vector<QRadioButton*> m_buttons;
};
