// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TEdit.h"

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent) {}
