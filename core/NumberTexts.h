// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as texts, independent of the locale: in the settings file, and in the window's and the
// messages' texts.

// Decimal digits with a leading "-" for a negative number.
std::string decimalText(std::int32_t number);

// The general floating-point format with at most 15 significant digits and "." as the decimal
// separator: no exponent, no thousands separators, no zeros at the end of the fraction and no
// point when the fraction is zero. A magnitude below 0.00001 (0 aside), or more than 15 digits
// before the point, is written in scientific notation: "1.5E-6", "1E15".
std::string generalFloatText(double value);

// A 32-bit integer: blanks and a sign in front, then decimal digits, or hexadecimal digits after
// "$", "0x" or "0X" (up to eight, taken as the 32 bits of the number). Nothing else may follow.
// None for any other text, and for a decimal number beyond the 32-bit range.
//
// The settings file has two integer grammars. This one reads a stored control value and a
// placement's words, and is wider because it is the toolkit's own conversion of a property's text
// ("$" and a sign included). TIniFile::ReadInteger (profile/TIniFile.cpp) reads the file's own
// integers and is narrower because the profile functions it stands for know only decimal and "0x".
std::optional<std::int32_t> parseInteger(std::string_view text);
