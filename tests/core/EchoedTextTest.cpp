// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/EchoedText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct EchoCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

class EchoedTextTest : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoedTextTest, IsOneReadableLine) {
    EXPECT_EQ(echoedText(GetParam().text), GetParam().shown);
}

const std::string Eighty(80, 'a');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, EchoedTextTest,
    testing::Values(
        EchoCase{"Plain", "Mixmp3 - playing", "Mixmp3 - playing"},
        EchoCase{"Empty", "", ""},
        EchoCase{"NonAsciiLetters", "Müzik çalar – İstanbul", "Müzik çalar – İstanbul"},
        EchoCase{"LineBreaks", "vlc\nActiveControl=x\r\n", "vlc\\nActiveControl=x\\r\\n"},
        EchoCase{"Tab", "a\tb", "a\\tb"},
        // a terminal's clear-screen sequence, which would otherwise wipe the user's terminal
        EchoCase{"Escape", "\x1b[2J", "\\x1b[2J"},
        EchoCase{"OtherControls", std::string("\x01\x7f\0z", 4), "\\x01\\x7f\\x00z"},
        EchoCase{"C1Control", "a\xc2\x9b" "2Jb", "a\\u009b2Jb"},
        EchoCase{"Backslash", "C:\\n", "C:\\\\n"},
        EchoCase{"NotUtf8", "a\xff\xc3(b", "a\\xff\\xc3(b"},
        EchoCase{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
        EchoCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        EchoCase{"CutShort", "ab\xe2\x80", "ab\\xe2\\x80"},
        EchoCase{"ExactlyTheLength", Eighty, Eighty},
        EchoCase{"OneCharacterTooMany", Eighty + "b", Eighty + "…"},
        // counted in characters, not bytes, and never cut inside one
        EchoCase{"LongInLetters", std::string(79, 'a') + "üü", std::string(79, 'a') + "ü…"},
        // an escape counts as the one character it shows
        EchoCase{"LongInEscapes", std::string(79, '\n') + "ab",
                 [] { std::string s; for (int i = 0; i < 79; ++i) s += "\\n"; return s + "a…"; }()}),
    [](const testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });
// clang-format on

// A window title of 16 MiB gives a line of 80 characters.
TEST(EchoedText, AHugeTextGivesItsFirstCharactersAndAnEllipsis) {
    const std::string huge(16 << 20, 'x');
    EXPECT_EQ(echoedText(huge), std::string(80, 'x') + "…");
    EXPECT_EQ(echoedText(huge, 10), "xxxxxxxxxx…");
}

} // namespace
