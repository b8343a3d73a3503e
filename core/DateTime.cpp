// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/DateTime.h"

#include "core/Exceptions.h"

#include <cctype>
#include <cmath>

namespace {

constexpr std::int64_t UnixEpochDay = 25569; // 1970-01-01

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` indexes the table, so it must already lie between 1 and 12.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::string number(int value, bool twoDigits) {
    std::string text = std::to_string(value);
    return twoDigits && value < 10 ? "0" + text : text;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only `text` is lowered, so `prefix` must be given in lower case. `at` must not exceed
// text.size(), or the unsigned subtraction wraps.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[at + i]) != prefix[i])
            return false;
    }
    return true;
}

// The length of the AM/PM element that begins at `at`, or 0.
std::size_t ampmLength(std::string_view format, std::size_t at) {
    // The three lengths differ (4, 5 and 3), and the callers tell the elements apart by length
    // alone.
    for (std::string_view element : {"ampm", "am/pm", "a/p"}) {
        if (startsWithNoCase(format, at, element))
            return element.size();
    }
    return 0;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Scanning on from an hour element: does the first "A" outside quotes, before any further hour,
// begin an AM/PM element?
bool ampmFollows(std::string_view format, std::size_t from) {
    for (std::size_t i = from; i < format.size(); ++i) {
        const char c = lower(format[i]);
        if (isQuote(format[i])) {
            const std::size_t close = format.find(format[i], i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
        } else if (c == 'h') {
            return false;
        } else if (c == 'a') {
            // An "a" that begins no element ends the search with false; later text is not looked
            // at.
            return ampmLength(format, i) > 0;
        }
    }
    return false;
}

// AM/PM and A/P keep the letter case the format gives them.
std::string ampmText(std::string_view element, bool pm) {
    // Length 3 is "a/p", which gives one letter; otherwise it is "am/pm", whose halves start at 0
    // and 3.
    if (element.size() == 3)
        return std::string(1, pm ? element[2] : element[0]);
    return std::string(pm ? element.substr(3, 2) : element.substr(0, 2));
}

} // namespace

TDateTime timeValue(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                    std::uint16_t millisecond) {
    if (hour >= 24 || minute >= 60 || second >= 60 || millisecond >= 1000)
        throw EConvertError("Invalid argument to time encode");
    // Summed in whole milliseconds, so the one division is the only rounding: 12:00 gives 43200000
    // / 86400000 = 0.5.
    const std::int64_t ms = hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
    return static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
}

TDateTime dateValue(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    // Julian day number of the Gregorian date, less that of 1899-12-30.
    const int a = (14 - month) / 12;
    // The year is counted from March, so a leap day falls at its end: `a` is 1 for January and
    // February, which belong to the year before, and `m` runs from 0 for March to 11 for February.
    // 1900-01-01 gives y = 6699, m = 10 and Julian day 2415021, hence the value 2.
    const long long y = year + 4800 - a;
    const long long m = month + 12 * a - 3;
    const long long julianDay =
        day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    return static_cast<double>(julianDay - 2415019);
}

TDateTime dateTimeValue(const LocalTime& local) {
    return dateValue(local.year, local.month, local.day) +
           timeValue(static_cast<std::uint16_t>(local.hour),
                     static_cast<std::uint16_t>(local.minute),
                     static_cast<std::uint16_t>(local.second),
                     static_cast<std::uint16_t>(local.millisecond));
}

std::int64_t millisecondsSinceUnixEpoch(TDateTime value) {
    // A negative value's time of day is its fraction's absolute value, counted forward from the
    // start of its day.
    const double days = std::trunc(value);
    const double timeOfDay =
        std::nearbyint(std::fabs(value - days) * static_cast<double>(MillisecondsPerDay));
    return static_cast<std::int64_t>(days) * MillisecondsPerDay +
           static_cast<std::int64_t>(timeOfDay) - UnixEpochDay * MillisecondsPerDay;
}

TDateTime fromMillisecondsSinceUnixEpoch(std::int64_t milliseconds) {
    const std::int64_t sinceDayZero = milliseconds + UnixEpochDay * MillisecondsPerDay;
    std::int64_t days = sinceDayZero / MillisecondsPerDay;
    if (sinceDayZero % MillisecondsPerDay < 0)
        --days;
    const double timeOfDay = static_cast<double>(sinceDayZero - days * MillisecondsPerDay) /
                             static_cast<double>(MillisecondsPerDay);
    return days < 0 ? static_cast<double>(days) - timeOfDay : static_cast<double>(days) + timeOfDay;
}

// The truncated value must fit 32 bits, since the cast is undefined beyond them. -1.25 gives -1.
std::int32_t wholeDays(TDateTime value) {
    return static_cast<std::int32_t>(std::trunc(value));
}

double wholeDayPart(TDateTime value) {
    return std::trunc(value);
}

double timeOfDayPart(TDateTime value) {
    return std::fabs(value - std::trunc(value));
}

TimeOfDay decodeTime(TDateTime value) {
    // nearbyint rounds a tie to the even neighbour in the default rounding mode
    std::int64_t ms = static_cast<std::int64_t>(std::nearbyint(value * MillisecondsPerDay));
    // The sign is dropped after scaling, so -1.25 reads as 30 hours and then, without its whole
    // day, as 06:00.
    if (ms < 0)
        ms = -ms;
    // The rounding came before the days are cut, so a value less than half a millisecond short of
    // midnight reads as 00:00:00, not as 23:59:59.
    const std::int64_t t = ms % MillisecondsPerDay;
    return {static_cast<int>(t / 3600000), static_cast<int>(t / 60000 % 60),
            static_cast<int>(t / 1000 % 60), static_cast<int>(t % 1000)};
}

std::string longTimeText(TDateTime value, const TimeSettings& settings) {
    return formatDateTime(settings.longTimeFormat, value, settings);
}

std::string formatDateTime(std::string_view format, TDateTime value, const TimeSettings& settings) {
    const TimeOfDay time = decodeTime(value);
    const bool pm = time.hour >= 12;
    std::string out;
    bool ampmSeen = false;
    // Tells minutes from a literal "m": in "h:mm" the last letter is "h", so "mm" is the minute,
    // while an "mm" with no hour before it is copied as text.
    char lastLetter = 0;

    for (std::size_t i = 0; i < format.size();) {
        const char c = lower(format[i]);
        if (isQuote(format[i])) {
            const std::size_t close = format.find(format[i], i + 1);
            // A quote that is never closed takes the rest of the format as literal text.
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            i = end == format.size() ? end : end + 1;
            continue;
        }
        if (c == ':') {
            out += settings.timeSeparator;
            ++i;
            continue;
        }
        if (c == 'a') {
            if (const std::size_t length = ampmLength(format, i)) {
                const std::string_view element = format.substr(i, length);
                // Only "ampm" uses the regional designators; the other two elements carry their
                // own letters.
                out += length == 4 ? (pm ? settings.pmDesignator : settings.amDesignator)
                                   : ampmText(element, pm);
                ampmSeen = true;
                lastLetter = 'a';
                i += length;
                continue;
            }
        }
        std::size_t run = 1;
        while (i + run < format.size() && lower(format[i + run]) == c)
            ++run;
        // A run longer than two counts as two, so "hhh" prints the same as "hh".
        const bool twoDigits = run >= 2;
        if (c == 'h') {
            int hour = time.hour;
            // The element may stand on either side of the hour: `ampmSeen` covers "ampm h", the
            // look-ahead covers "h ampm". Hour 0 then shows as 12 and 13 as 1.
            if (ampmSeen || ampmFollows(format, i + run)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += number(hour, twoDigits);
        } else if (c == 'n' || (c == 'm' && lastLetter == 'h')) {
            out += number(time.minute, twoDigits);
        } else if (c == 's') {
            out += number(time.second, twoDigits);
        } else {
            out.append(format.substr(i, run));
        }
        // Separators and blanks leave `lastLetter` alone, so an hour still counts across them; a
        // copied letter replaces it.
        if (std::isalpha(static_cast<unsigned char>(c)))
            lastLetter = c;
        i += run;
    }
    return out;
}
