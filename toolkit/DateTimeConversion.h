// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/DateTime.h"

#include <QDate>
#include <QDateTime>

// Date-time values as Qt's date and time, in UTC so that no local daylight-saving gap or overlap
// can move or refuse a value.
QDateTime toQDateTime(TDateTime value);
TDateTime fromQDateTime(const QDateTime& dateTime);
QDate toQDate(TDateTime value);
TDateTime fromQDate(QDate date);
