// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/DateTimeConversion.h"

#include <QTime>

namespace {

// Converts between day counts from this date, with the time as a fraction, and Qt's types. UTC
// keeps daylight saving from shifting or skipping a time.
QDate dayZero() {
    return QDate(1899, 12, 30);
}

} // namespace

QDateTime toQDateTime(TDateTime value) {
    const TimeOfDay time = decodeTime(value);
    return QDateTime(toQDate(value), QTime(time.hour, time.minute, time.second, time.millisecond),
                     Qt::UTC);
}

TDateTime fromQDateTime(const QDateTime& dateTime) {
    const TDateTime days = fromQDate(dateTime.date());
    const double timeOfDay =
        dateTime.time().msecsSinceStartOfDay() / static_cast<double>(MillisecondsPerDay);
    // The fraction counts away from zero: day -1 at 06:00 is -1.25, not -0.75.
    return days < 0 ? days - timeOfDay : days + timeOfDay;
}

QDate toQDate(TDateTime value) {
    return dayZero().addDays(wholeDays(value));
}

TDateTime fromQDate(QDate date) {
    return static_cast<double>(dayZero().daysTo(date));
}
