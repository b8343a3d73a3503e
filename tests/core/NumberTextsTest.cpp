// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/NumberTexts.h"

#include <charconv>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Checks the conversions between numbers and their texts: integers and doubles are written out,
// and integer texts are read back or refused. The float and integer suites run one test for each
// table row and derive the test's name from the row, through `shortest` and `nameOf` for doubles
// and `nameOf` alone for texts. Names within a suite must differ, so a new row needs a value or
// text that is spelled differently from the others.
TEST(DecimalText, HasNoPaddingAndAHyphenMinus) {
    EXPECT_EQ(decimalText(2), "2");
    EXPECT_EQ(decimalText(-7), "-7");
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(2147483647), "2147483647");
}

// A test name from a text: letters and digits kept, everything else spelled out.
std::string nameOf(const std::string& text) {
    std::string name;
    for (char c : text) {
        // std::isalnum is undefined for negative values, which a plain char can hold, hence the
        // cast.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (c == '.') {
            name += "_point_";
        } else if (c == '-') {
            name += "minus_";
        } else if (c == '+') {
            name += "plus_";
        } else if (c == ' ') {
            name += "blank_";
        } else if (c == '$') {
            name += "dollar_";
        } else {
            name += "_";
        }
    }
    // GoogleTest does not accept an empty test name, and the table contains an empty text.
    return name.empty() ? "empty" : name;
}

// The shortest text that reads back as `value`.
std::string shortest(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // std::to_chars writes no terminating zero, so the end of the text comes from the returned
    // pointer.
    return std::string(text, written.ptr);
}

struct FloatCase {
    double value;
    const char* text;
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.text;
}

class GeneralFloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(GeneralFloatText, WritesFifteenSignificantDigitsWithAPoint) {
    EXPECT_EQ(generalFloatText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GeneralFloatText,
    testing::Values(FloatCase{36597.000023148146,
                              "36597.0000231481"}, // TimePickerRC's design value
                    FloatCase{36627.52848113426, "36627.5284811343"}, FloatCase{46159.0, "46159"},
                    FloatCase{0.0, "0"}, FloatCase{-0.0, "0"}, FloatCase{0.5, "0.5"},
                    FloatCase{-1.25, "-1.25"}, FloatCase{0.1 + 0.2, "0.3"},
                    FloatCase{-693593.5, "-693593.5"}, FloatCase{99999.99999999999, "100000"},
                    FloatCase{0.00001, "0.00001"}, FloatCase{-0.00001, "-0.00001"},
                    FloatCase{0.0000123456789012345678, "0.0000123456789012346"},
                    FloatCase{0.000009, "9E-6"}, FloatCase{-0.0000015, "-1.5E-6"},
                    FloatCase{999999999999999.0, "999999999999999"}, FloatCase{1e15, "1E15"},
                    FloatCase{999999999999999.9, "1E15"},
                    FloatCase{123456789012345678.0, "1.23456789012346E17"}),
    [](const testing::TestParamInfo<FloatCase>& info) {
        // Named after the value because expected texts repeat: 0.0 and -0.0 both give "0", and two
        // rows give "1E15".
        return nameOf(shortest(info.param.value));
    });

struct IntegerCase {
    const char* text;
    // Empty means the text is refused, which keeps a refusal apart from a parsed 0.
    std::optional<std::int32_t> number;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseInteger, TakesDecimalOrHexadecimalWithinThirtyTwoBits) {
    EXPECT_EQ(parseInteger(GetParam().text), GetParam().number);
}

// Decimal texts must fit the signed range, but hexadecimal ones may fill all 32 bits, so
// 0XFFFFFFFF is -1. The value is limited, not the number of digits: $000000010 is 16. Blanks are
// allowed only in front. The smallest number is written as -2147483647 - 1 because 2147483648 does
// not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInteger,
    testing::Values(
        IntegerCase{"0", 0}, IntegerCase{"42", 42}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
        IntegerCase{"  12", 12}, IntegerCase{"007", 7}, IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2147483648", std::nullopt},
        IntegerCase{"-2147483649", std::nullopt}, IntegerCase{"99999999999999999999", std::nullopt},
        IntegerCase{"$FF", 255}, IntegerCase{"0x1f", 31}, IntegerCase{"0XFFFFFFFF", -1},
        IntegerCase{"-$10", -16}, IntegerCase{"$000000010", 16},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$", std::nullopt},
        IntegerCase{"0x", std::nullopt}, IntegerCase{"$G", std::nullopt},
        IntegerCase{"12a", std::nullopt}, IntegerCase{"x", std::nullopt},
        IntegerCase{"", std::nullopt}, IntegerCase{"1 2", std::nullopt},
        IntegerCase{"- 5", std::nullopt}, IntegerCase{"1.5", std::nullopt},
        IntegerCase{"--1", std::nullopt}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return nameOf(info.param.text); });

} // namespace
