// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/NumberTexts.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The settings file is the same in every locale: where the locale writes a comma for the decimal
// point, as Turkish does, a double's text keeps its point, its digits and its exponent.
TEST(GeneralFloatTextInTurkish, KeepsThePointWhereTheLocaleWritesAComma) {
    const char* locales = std::getenv("HALVORA_LOCALES");
    ASSERT_NE(locales, nullptr) << "the locales are compiled by the test set-up";
    ASSERT_EQ(setenv("LOCPATH", locales, 1), 0);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "tr_TR.UTF-8"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const struct {
        const char* name;
        double value;
        const char* text;
    } rows[] = {
        {"TimePickerRC's design value", 36597.000023148146, "36597.0000231481"},
        {"negative", -1.25, "-1.25"},
        {"small, with an exponent", -0.0000015, "-1.5E-6"},
        {"large, with an exponent", 123456789012345678.0, "1.23456789012346E17"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(generalFloatText(row.value), row.text) << row.name;
    }
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
