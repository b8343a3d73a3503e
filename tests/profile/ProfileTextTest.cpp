// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "profile/ProfileText.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Tests how ProfileText finds a value by section and key, and how it changes one line while the
// other bytes stay as they were. Two tables of cases feed two parameterized tests, one for reading
// and one for writing; plain tests cover the length limit and the unchanged round trip. Both
// parameterized tests compare values as text through shown(), which makes a missing key differ
// from an empty value and keeps failure messages readable.
std::string shown(const std::optional<QString>& value) {
    // A missing value gives the bare word none, an empty one gives two quote marks, and a value
    // that is itself the word none still differs by its quotes.
    return value ? '"' + value->toStdString() + '"' : "none";
}

struct ReadCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits or underscores.
    const char* name;
    QByteArray text;
    QString section;
    QString key;
    // nullopt means that the lookup must find nothing; an empty string means that the key is there
    // with nothing after its equals sign or between its quotes.
    std::optional<QString> value;

    // GoogleTest finds this friend through the argument's type and prints the case's name; without
    // it a failure would show the raw bytes of the struct.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ProfileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, FindsTheValueOfTheKeyInItsSection) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(shown(ProfileText(c.text).value(c.section, c.key)), shown(c.value));
}

// The section and key of every write case, and of the read cases except the one with non-ASCII
// names.
const QString S = QStringLiteral("TTimerForm");
const QString K = QStringLiteral("AppEdit_Text");

// The cases fix the order of the steps: blanks around the value go first, then one pair of equal
// quotes, and nothing is trimmed after that, so a quoted value keeps its inner blanks. Where a
// section name occurs twice, the search goes on into the second section if the first lacks the
// key; where the key occurs twice, the first line wins.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileReadTest,
    testing::Values(
        ReadCase{"EmptyText", "", S, K, std::nullopt},
        ReadCase{"NoSuchSection", "[Other]\nAppEdit_Text=x\n", S, K, std::nullopt},
        ReadCase{"NoSuchKey", "[TTimerForm]\nFlags=0\n", S, K, std::nullopt},
        ReadCase{"KeyBeforeAnySection", "AppEdit_Text=x\n[TTimerForm]\n", S, K, std::nullopt},
        ReadCase{"KeyOfTheNextSection", "[TTimerForm]\n[Other]\nAppEdit_Text=x\n", S, K,
                 std::nullopt},
        ReadCase{"NamesInAnotherLetterCase", "[ttimerFORM]\nappedit_TEXT=x\n", S, K, "x"},
        ReadCase{"NonAsciiNamesInAnotherLetterCase", "[ZÄHLER]\nÄPFEL=x\n", "Zähler", "äpfel", "x"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ TTimerForm ]  \n\t AppEdit_Text \t=  a b \t\n",
                 S, K, "a b"},
        ReadCase{"LinesEndedByCarriageReturnAndLineFeed",
                 "[TTimerForm]\r\nFlags=0\r\nAppEdit_Text=x\r\n", S, K, "x"},
        ReadCase{"NoLineFeedAtTheEnd", "[TTimerForm]\nAppEdit_Text=x", S, K, "x"},
        ReadCase{"EmptyValueIsAValue", "[TTimerForm]\nAppEdit_Text=\n", S, K, ""},
        ReadCase{"EqualsSignInTheValue", "[TTimerForm]\nAppEdit_Text=a=b\n", S, K, "a=b"},
        ReadCase{"DoubleQuotesAroundTheValue", "[TTimerForm]\nAppEdit_Text=\" a \"\n", S, K, " a "},
        ReadCase{"SingleQuotesAroundTheValue", "[TTimerForm]\nAppEdit_Text='a'\n", S, K, "a"},
        ReadCase{"OnlyOnePairOfQuotesRemoved", "[TTimerForm]\nAppEdit_Text=\"\"a\"\"\n", S, K,
                 "\"a\""},
        ReadCase{"UnequalQuotesKept", "[TTimerForm]\nAppEdit_Text=\"a'\n", S, K, "\"a'"},
        ReadCase{"OneQuoteKept", "[TTimerForm]\nAppEdit_Text=\"\n", S, K, "\""},
        ReadCase{"QuotesAroundNothing", "[TTimerForm]\nAppEdit_Text=''\n", S, K, ""},
        ReadCase{"CommentIsNoKey", "[TTimerForm]\n;AppEdit_Text=a\nAppEdit_Text=b\n", S, K, "b"},
        ReadCase{"LineWithoutEqualsSignIsNoKey", "[TTimerForm]\nAppEdit_Text\nAppEdit_Text=b\n", S,
                 K, "b"},
        ReadCase{"FirstOfTwoLinesOfTheKey", "[TTimerForm]\nAppEdit_Text=a\nAppEdit_Text=b\n", S, K,
                 "a"},
        ReadCase{"SecondSectionOfTheName",
                 "[TTimerForm]\nFlags=0\n[Other]\n[TTimerForm]\n"
                 "AppEdit_Text=b\n",
                 S, K, "b"},
        ReadCase{"TextAfterTheSectionName", "[TTimerForm] ; the window\nAppEdit_Text=x\n", S, K,
                 "x"},
        ReadCase{"InvalidUtf8AroundTheKey", "\xff\xfe\n[TTimerForm]\n\xc3=\x80\nAppEdit_Text=x\n",
                 S, K, "x"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ProfileRead, ReadsAtMost2047CharactersAndNeverHalfACharacter) {
    const auto read = [](const QString& value) {
        // Dereferencing the optional relies on the key being in the text built here; the tests of
        // a missing key are in the table above.
        return *ProfileText(("[S]\nk=" + value + "\n").toUtf8()).value("S", "k");
    };
    EXPECT_EQ(read(QString(3000, u'a')), QString(2047, u'a'));
    // quotes first: the value inside them is what is cut
    EXPECT_EQ(read('"' + QString(2100, u'a') + '"'), QString(2047, u'a'));
    // One character outside the basic plane, which QString holds as two UTF-16 units, and the
    // limit counts units. After 2046 letters one unit is left, so the clef is dropped whole and
    // 2046 remain; after 2045 it fits exactly, makes 2047, and the b is cut.
    const QString clef = QStringLiteral("\U0001D11E");
    EXPECT_EQ(read(QString(2046, u'a') + clef + "b"), QString(2046, u'a'));
    EXPECT_EQ(read(QString(2045, u'a') + clef + "b"), QString(2045, u'a') + clef);
}

TEST(ProfileText, GivesBackAnUntouchedTextByteForByte) {
    // Mixes both kinds of line end, a byte that is not UTF-8, blanks around a key, an unclosed
    // section header and a line with no name before its equals sign: anything rebuilt from parsed
    // parts would show as a difference.
    const QByteArray text = "; \xff not UTF-8\r\n[TTimerForm]\r\n  Flags = 0 \r\n\n\n[x\n=\n;\n";
    EXPECT_EQ(ProfileText(text).toUtf8(), text);
    // The one addition is a line feed after an unfinished last line; an empty text has no such
    // line and stays empty.
    EXPECT_EQ(ProfileText(QByteArray("[S]\nk=v")).toUtf8(), "[S]\nk=v\n");
    EXPECT_EQ(ProfileText(QByteArray()).toUtf8(), "");
}

struct WriteCase {
    const char* name;
    QByteArray before;
    QString value;
    QByteArray after;
    // Can differ from `value`: in the last case the value ends in a line feed, which is written as
    // a blank and then trimmed when read.
    QString readBack;

    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class ProfileWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesTheKeysLineAndNothingElse) {
    const WriteCase& c = GetParam();
    ProfileText text(c.before);

    text.setValue(S, K, c.value);

    EXPECT_EQ(text.toUtf8(), c.after);
    // Read once from the changed object and once from a new one made of its bytes, so that what is
    // held in memory and what is written cannot drift apart.
    EXPECT_EQ(shown(text.value(S, K)), shown(c.readBack));
    EXPECT_EQ(shown(ProfileText(text.toUtf8()).value(S, K)), shown(c.readBack));
}

// A new key goes after the last key line of the first section of that name, ahead of comments and
// blank lines that follow it; a new section goes at the end. A replaced line is written anew with
// the caller's spelling, no blanks around the equals sign and a bare line feed, so `  appedit_text
// = old ` with its carriage return becomes `AppEdit_Text=new`, while the neighbouring lines keep
// theirs.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileWriteTest,
    testing::Values(
        WriteCase{"IntoAnEmptyText", "", "mixmp3", "[TTimerForm]\nAppEdit_Text=mixmp3\n", "mixmp3"},
        WriteCase{"NewSectionAtTheEnd", "[Other]\nFlags=0", "x",
                  "[Other]\nFlags=0\n[TTimerForm]\nAppEdit_Text=x\n", "x"},
        WriteCase{"NewKeyAfterTheLastKeyOfItsSection",
                  "; top\n[TTimerForm]\nFlags=0\nVisible=0\n; about Other\n\n[Other]\nk=1\n", "x",
                  "; top\n[TTimerForm]\nFlags=0\nVisible=0\nAppEdit_Text=x\n; about Other\n\n"
                  "[Other]\nk=1\n",
                  "x"},
        WriteCase{"NewKeyIntoAnEmptySection", "[TTimerForm]\n[Other]\n", "x",
                  "[TTimerForm]\nAppEdit_Text=x\n[Other]\n", "x"},
        WriteCase{"NewKeyIntoTheFirstSectionOfTheName",
                  "[TTimerForm]\nFlags=0\n[TTimerForm]\nVisible=0\n", "x",
                  "[TTimerForm]\nFlags=0\nAppEdit_Text=x\n[TTimerForm]\nVisible=0\n", "x"},
        WriteCase{"ValueReplacedInPlace",
                  "[TTimerForm]\r\nFlags=0\r\n  appedit_text = old \r\nVisible=0\r\n", "new",
                  "[TTimerForm]\r\nFlags=0\r\nAppEdit_Text=new\nVisible=0\r\n", "new"},
        WriteCase{"FirstOfTwoLinesReplaced", "[TTimerForm]\nAppEdit_Text=a\nAppEdit_Text=b\n", "x",
                  "[TTimerForm]\nAppEdit_Text=x\nAppEdit_Text=b\n", "x"},
        WriteCase{"EmptyValue", "[TTimerForm]\nAppEdit_Text=old\n", "",
                  "[TTimerForm]\nAppEdit_Text=\n", ""},
        WriteCase{"InvalidUtf8ElsewhereKept", "\xff\n[TTimerForm]\n\xc3=\x80\nAppEdit_Text=old\n",
                  "x", "\xff\n[TTimerForm]\n\xc3=\x80\nAppEdit_Text=x\n", "x"},
        // a value that tries to end its line and start a section of its own
        WriteCase{"LineBreaksInTheValueBecomeBlanks", "[TTimerForm]\nAppEdit_Text=old\n",
                  "a\r\n[Other]\rFlags=5\n", "[TTimerForm]\nAppEdit_Text=a  [Other] Flags=5 \n",
                  "a  [Other] Flags=5"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

} // namespace
