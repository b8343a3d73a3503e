// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/NumberTexts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SignificantDigits = 15;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string decimalText(std::int32_t number) {
    return std::to_string(number);
}

std::string generalFloatText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0)
        return "0";

    // Rounded to 15 significant digits first: the rounded number decides the notation. printf
    // writes the digits that std::to_chars does (which the standard defines by printf in the C
    // locale) without reading to_chars' formatting tables in libstdc++, 192 KB of memory at every
    // start without a settings file; only its decimal point follows the locale: the digits are
    // read around it.
    char scientific[64];
    const int length =
        std::snprintf(scientific, sizeof scientific, "%.*e", SignificantDigits - 1, value);
    const std::string_view text(scientific, static_cast<std::size_t>(length));
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string result = negative ? "-" : "";
    if (exponent < -5 || exponent >= SignificantDigits) {
        result += digits.front();
        if (digits.size() > 1)
            result += "." + digits.substr(1);
        return result + "E" + std::to_string(exponent);
    }
    const int before = exponent + 1; // digits before the point
    if (before <= 0)
        return result + "0." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    const auto split = static_cast<std::size_t>(before);
    if (digits.size() <= split)
        return result + digits + std::string(split - digits.size(), '0');
    return result + digits.substr(0, split) + "." + digits.substr(split);
}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at < text.size() && text[at] == '$') {
        ++at;
    } else if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") {
        at += 2;
    } else {
        // Decimal: the digits must hold a number within the 32-bit range.
        const std::string_view digits = text.substr(at);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        std::uint64_t number = 0;
        for (char c : digits) {
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
            // Stopping here keeps long digit strings from overflowing. 2147483648 passes for now
            // because it is valid with a minus sign.
            if (number > 2147483648u)
                return std::nullopt;
        }
        if (!negative && number > 2147483647u)
            return std::nullopt;
        const auto magnitude = static_cast<std::uint32_t>(number);
        // Negating as unsigned avoids signed overflow for -2147483648.
        return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    }
    std::uint32_t magnitude = 0;
    std::string_view digits = text.substr(at);
    if (digits.empty())
        return std::nullopt;
    // Leading zeros do not count towards the eight digits; one is kept so that "$0" still has a
    // digit.
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    if (digits.size() > 8)
        return std::nullopt;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
    }
    // The digits are a bit pattern, so "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
