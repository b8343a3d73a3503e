#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as texts in the settings file, independent of the locale.

// The general floating-point format with at most 15 significant digits and "." as the decimal
// separator: no exponent, no thousands separators, no zeros at the end of the fraction and no
// point when the fraction is zero. A magnitude below 0.00001 (0 aside), or more than 15 digits
// before the point, is written in scientific notation: "1.5E-6", "1E15".
std::string generalFloatText(double value);

// A 32-bit integer: blanks and a sign in front, then decimal digits, or hexadecimal digits after
// "$", "0x" or "0X" (up to eight, taken as the 32 bits of the number). Nothing else may follow.
// None for any other text, and for a decimal number beyond the 32-bit range.
std::optional<std::int32_t> parseInteger(std::string_view text);
