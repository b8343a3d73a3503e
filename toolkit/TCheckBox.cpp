// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TCheckBox.h"

TCheckBox::TCheckBox(QWidget* parent)
    : QCheckBox(parent) {
    // toggled comes for every change of the state, the user's and the program's, and not for a
    // write of the state it already has.
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}
