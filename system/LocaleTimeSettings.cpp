// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/LocaleTimeSettings.h"

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace {

// One strftime conversion: its flags and its conversion character.
struct Conversion {
    // Offsets into the format: begin is that of the '%', end is one past the conversion.
    std::size_t begin = std::string_view::npos;
    std::size_t end = std::string_view::npos;
    std::string flags;
    // Stays 0 when the format ends before a conversion character.
    char character = 0;
};

// `percent` must be the offset of a '%'. A field width and an E or O modifier are skipped without
// being kept. For "%-I:%M" at 0 the flags are "-", the character is 'I' and end is 3.
Conversion conversionAt(std::string_view format, std::size_t percent) {
    Conversion conversion;
    conversion.begin = percent;
    std::size_t i = percent + 1;
    while (i < format.size() && std::string_view("-_0^#").find(format[i]) != std::string_view::npos)
        conversion.flags += format[i++];
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        ++i;
    if (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
        ++i;
    if (i < format.size())
        conversion.character = format[i++];
    conversion.end = i;
    return conversion;
}

// The first conversion at or after `from` whose character is one of `characters`.
Conversion findConversion(std::string_view format, std::string_view characters,
                          std::size_t from = 0) {
    for (std::size_t i = format.find('%', from); i != std::string_view::npos;) {
        const Conversion conversion = conversionAt(format, i);
        if (conversion.character != 0 &&
            characters.find(conversion.character) != std::string_view::npos)
            return conversion;
        // Resuming after the whole conversion keeps "%%" together: in "%%H" the H is plain text,
        // not an hour.
        i = format.find('%', conversion.end);
    }
    return {};
}

// Replaces the shorthands for whole times by what they stand for.
std::string expand(std::string_view format, std::string_view ampmFormat, int depth = 0) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const Conversion conversion = conversionAt(format, i);
        switch (conversion.character) {
        case 'T':
            out += "%H:%M:%S";
            break;
        case 'R':
            out += "%H:%M";
            break;
        case 'r':
            // A %r inside the twelve-hour format itself is dropped at depth 1; otherwise it would
            // recurse without end.
            if (depth == 0)
                out += expand(ampmFormat, ampmFormat, depth + 1);
            break;
        default:
            out.append(format.substr(i, conversion.end - i));
        }
        i = conversion.end;
    }
    return out;
}

bool isTwentyFourHour(char hour) {
    return hour == 'H' || hour == 'k';
}

bool hasLeadingZero(const Conversion& hour) {
    const bool padsByDefault = hour.character == 'H' || hour.character == 'I';
    if (hour.flags.find_first_of("-_") != std::string::npos)
        return false;
    return padsByDefault || hour.flags.find('0') != std::string::npos;
}

// A letter after the hour ("시", "h") is a unit, not a separator.
bool isSeparator(const std::string& text) {
    // Classifying needs a UTF-8 character type whatever locale the process runs in; uselocale()
    // switches the calling thread only.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr)
        return !text.empty() && static_cast<unsigned char>(text[0]) < 0x80 &&
               !std::isalnum(static_cast<unsigned char>(text[0]));
    const locale_t previous = uselocale(utf8);
    wchar_t character = 0;
    std::mbstate_t state{};
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    // Only the first character decides. For invalid or incomplete bytes mbrtowc() returns
    // (size_t)-1 or -2, which the comparison with the size rejects.
    const bool separator = length != 0 && length <= text.size() && !std::iswalnum(character);
    // The thread must leave the locale before it is freed.
    uselocale(previous);
    freelocale(utf8);
    return separator;
}

std::optional<std::string> nonEmpty(const char* text) {
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return std::string(text);
}

} // namespace

RegionalTimeItems timeItemsFromFormats(std::string_view timeFormat, std::string_view ampmFormat) {
    RegionalTimeItems items;
    const std::string time = expand(timeFormat, ampmFormat);
    const Conversion hour = findConversion(time, "HkIl");
    if (hour.character == 0)
        return items;
    items.twentyFourHour = isTwentyFourHour(hour.character);
    items.leadingZero = hasLeadingZero(hour);

    // In "%H:%M" hour.end is 2 and next is 3, which gives ":". With no further conversion next is
    // npos, and substr() stops at the end of the text.
    const std::size_t next = time.find('%', hour.end);
    const std::string between = time.substr(hour.end, next - hour.end);
    if (!between.empty() && isSeparator(between))
        items.timeSeparator = between;

    // Where a twelve-hour time puts its designator: the time format's own when it has twelve
    // hours, else the locale's twelve-hour format.
    const std::string twelveHour = *items.twentyFourHour ? expand(ampmFormat, ampmFormat) : time;
    const Conversion twelve = findConversion(twelveHour, "Il");
    const Conversion designator = findConversion(twelveHour, "pP");
    // "%I:%M:%S %p" has the hour at 0 and the designator at 9, so the designator comes last.
    if (twelve.character != 0 && designator.character != 0)
        items.designatorFirst = designator.begin < twelve.begin;
    return items;
}

RegionalTimeItems LocaleTimeSettings::read() {
    // The user's default afresh; where it cannot be had, the locale the process runs in.
    locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
    // A duplicate, so that freelocale() below suits either source.
    if (locale == nullptr)
        locale = duplocale(LC_GLOBAL_LOCALE);
    if (locale == nullptr)
        return {};
    RegionalTimeItems items =
        timeItemsFromFormats(nl_langinfo_l(T_FMT, locale), nl_langinfo_l(T_FMT_AMPM, locale));
    // nonEmpty() copies the texts, which must happen before the locale that owns them is freed.
    items.amDesignator = nonEmpty(nl_langinfo_l(AM_STR, locale));
    items.pmDesignator = nonEmpty(nl_langinfo_l(PM_STR, locale));
    freelocale(locale);
    return items;
}
