// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/TimeSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

// Whole days since 1899-12-30 in the integer part, the time of day as a part of 24 hours in the
// fraction. Durations have the same form. A negative value counts days back from 1899-12-30 and its
// time of day is the absolute value of the fraction.
using TDateTime = double;

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

struct LocalTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

constexpr std::int64_t MillisecondsPerDay = 86400000;

constexpr TDateTime OneSecond = 1.0 / 86400.0;
constexpr TDateTime TenSeconds = 1.0 / 8640.0;
constexpr TDateTime OneMinute = 1.0 / 1440.0;
constexpr TDateTime OneHour = 1.0 / 24.0;
constexpr TDateTime OneDay = 1.0;

// (hour, minute, second, millisecond) as a part of one day. Each argument must lie below its limit
// (24, 60, 60, 1000); otherwise EConvertError "Invalid argument to time encode".
TDateTime timeValue(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                    std::uint16_t millisecond);

// Whole days of a calendar date (proleptic Gregorian, years 1 to 9999); otherwise EConvertError
// "Invalid argument to date encode".
TDateTime dateValue(int year, int month, int day);

// The date and time of a local clock reading as one value.
TDateTime dateTimeValue(const LocalTime& local);

// Milliseconds from 1970-01-01 00:00 to the value, on the same clock, rounded to the nearest; and
// back.
std::int64_t millisecondsSinceUnixEpoch(TDateTime value);
TDateTime fromMillisecondsSinceUnixEpoch(std::int64_t milliseconds);

// The whole-day part as an integer: truncation toward zero.
std::int32_t wholeDays(TDateTime value);

// The whole-day part as a double, and the time of day (the absolute value of the fraction).
double wholeDayPart(TDateTime value);
double timeOfDayPart(TDateTime value);

// The time of day to the millisecond: rounded to the nearest millisecond (ties to even), seconds
// cut.
TimeOfDay decodeTime(TDateTime value);

// The time of day in the regional long time format; whole days are never shown.
std::string longTimeText(TDateTime value, const TimeSettings& settings);

// The value by a format text: h, hh, n, nn, m, mm after an hour, s, ss, AMPM, AM/PM, A/P, ":" and
// quoted text; every other character is copied.
std::string formatDateTime(std::string_view format, TDateTime value, const TimeSettings& settings);
