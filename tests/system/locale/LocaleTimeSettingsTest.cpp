// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/LocaleTimeSettings.h"

#include "core/DateTime.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct FormatCase {
    const char* name;
    const char* timeFormat;
    const char* ampmFormat;
    // In this and the next three fields, nullopt expects that the formats leave the item open,
    // which differs from expecting false.
    std::optional<bool> twentyFourHour;
    std::optional<bool> leadingZero;
    std::optional<std::string> separator;
    std::optional<bool> designatorFirst;
};

// GoogleTest finds this by argument type and prints the case name in messages instead of the raw
// bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(TimeFormats, GiveTheClockTheZeroTheSeparatorAndTheDesignatorPlace) {
    const FormatCase& c = GetParam();
    const RegionalTimeItems items = timeItemsFromFormats(c.timeFormat, c.ampmFormat);
    EXPECT_EQ(items.twentyFourHour, c.twentyFourHour);
    EXPECT_EQ(items.leadingZero, c.leadingZero);
    EXPECT_EQ(items.timeSeparator, c.separator);
    EXPECT_EQ(items.designatorFirst, c.designatorFirst);
}

// The time format decides the hour style, the zero and the separator, while the designator's place
// can come from the second format: "%R" has no designator, yet "%p %I:%M" beside it gives true. A
// flag outweighs the letter's own padding, so "%-H" has no zero and "%0k" has one. Without an hour
// all four stay open, even though "%M:%S" contains a colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeFormats,
    testing::Values(
        FormatCase{"Plain24", "%H:%M:%S", "%I:%M:%S %p", true, true, ":", false},
        FormatCase{"ShorthandT", "%T", "", true, true, ":", std::nullopt},
        FormatCase{"ShorthandR", "%R", "%p %I:%M", true, true, ":", true},
        FormatCase{"ShorthandAmPm", "%r", "%I:%M:%S %p", false, true, ":", false},
        FormatCase{"SpacePaddedTwelve", "%l.%M.%S %P", "", false, false, ".", false},
        FormatCase{"SpacePadded24", "%k:%M", "", true, false, ":", std::nullopt},
        FormatCase{"NoPadFlag", "%-H:%M", "", true, false, ":", std::nullopt},
        FormatCase{"ZeroPadFlag", "%0k:%M", "", true, true, ":", std::nullopt},
        FormatCase{"LetterAfterHourIsNoSeparator", "%Hh%M", "", true, true, std::nullopt,
                   std::nullopt},
        FormatCase{"DesignatorFirstTwelve", "%p %I시 %M분 %S초", "", false, true, std::nullopt,
                   true},
        FormatCase{"NoHour", "%M:%S", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        FormatCase{"Empty", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocaleCase {
    const char* locale;
    const char* longTimeFormat;
    const char* am;
    const char* pm;
    const char* fiveSecondsPastMidnight;
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.locale;
}

class Locales : public testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, ReadTheTimeSettingsOfTheLcTimeLocale) {
    // LC_ALL outranks LC_TIME and LANG, so the result does not depend on the environment the tests
    // are started in.
    setenv("LC_ALL", GetParam().locale, 1);
    LocaleTimeSettings source;
    const TimeSettings settings = TimeSettings::from(source.read());
    EXPECT_EQ(settings.longTimeFormat, GetParam().longTimeFormat);
    EXPECT_EQ(settings.amDesignator, GetParam().am);
    EXPECT_EQ(settings.pmDesignator, GetParam().pm);
    // Times are fractions of a day, so 5.0 / 86400 is five seconds. Just after midnight the
    // 12-hour clock has to show 12 and the 24-hour clock 00.
    EXPECT_EQ(longTimeText(5.0 / 86400, settings), GetParam().fiveSecondsPastMidnight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Locales,
    testing::Values(LocaleCase{"en_US.UTF-8", "hh:mm:ss AMPM", "AM", "PM", "12:00:05 AM"},
                    LocaleCase{"de_DE.UTF-8", "hh:mm:ss", "am", "pm", "00:00:05"},
                    LocaleCase{"ko_KR.UTF-8", "hh:mm:ss", "오전", "오후", "00:00:05"},
                    LocaleCase{"C", "hh:mm:ss", "AM", "PM", "00:00:05"},
                    // a locale this machine lacks: the process's own, here C
                    LocaleCase{"xx_XX.UTF-8", "hh:mm:ss", "AM", "PM", "00:00:05"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "en_US.UTF-8" becomes
        // "en_US_UTF_8".
        std::string name = info.param.locale;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

// One object reads twice with a change between. A locale remembered from construction or from the
// first read would give the 24-hour format again.
TEST(Locales, AreReadAfreshOnEveryRead) {
    LocaleTimeSettings source;
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(TimeSettings::from(source.read()).longTimeFormat, "hh:mm:ss");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(TimeSettings::from(source.read()).longTimeFormat, "hh:mm:ss AMPM");
}

} // namespace
