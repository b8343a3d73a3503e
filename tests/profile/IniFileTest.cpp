// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Exceptions.h"
#include "profile/TIniFile.h"
#include "tests/profile/EnforcedPermissions.h"
#include "tests/profile/ProfileDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <climits>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs TIniFile against real files: a test puts a starting state in a ProfileDirectory of its own,
// reads or writes values, and where it saves, calls UpdateFile and compares the bytes left on
// disk. Listing the directory afterwards as well makes a leftover helper file fail the test.
// Failed saves come back as text through updateError, so that successes and failures are compared
// the same way. Some tests change permissions, capabilities or the process's file size limit, and
// these must be back to normal before the results are checked.
const QString S = QStringLiteral("TTimerForm");

// Gives the message of a failed save, or "no error", which lets a caller undo a limit or a
// permission first and compare afterwards. Only Exception is caught; anything else thrown still
// fails the test.
std::string updateError(TIniFile& ini) {
    try {
        ini.UpdateFile();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "no error";
}

TEST(IniFile, SavesWhatItReadsBackAndKeepsEverythingElse) {
    ProfileDirectory directory;
    {
        TIniFile ini(directory.path());
        // Nothing is stored yet, so both reads must hand back the default they were given. The -1
        // differs from the 0 written next, so a default cannot be mistaken for a stored version.
        EXPECT_EQ(ini.ReadString(S, "AppEdit_Text", "mixmp3"), "mixmp3");
        EXPECT_EQ(ini.ReadInteger(S, "FormVersion", -1), -1);
        ini.WriteInteger(S, "FormVersion", 0);
        ini.WriteString(S, "AppEdit_Text", "notepad");
        ini.WriteInteger(S, "GroupBoxTL_Width", -42);
        EXPECT_EQ(directory.contents(), "") << "written before UpdateFile";
        ini.UpdateFile();
    }
    // The first write makes the section header, and the keys follow in the order in which they
    // were written.
    EXPECT_EQ(directory.contents(),
              "[TTimerForm]\nFormVersion=0\nAppEdit_Text=notepad\nGroupBoxTL_Width=-42\n");
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});

    directory.write("; kept\n[TTimerForm]\nFormVersion=0\nAppEdit_Text=notepad\n"
                    "GroupBoxTL_Width=-42\nOld=1\n\n[Other]\nk=v\n");
    {
        TIniFile ini(directory.path());
        EXPECT_EQ(ini.ReadInteger(S, "GroupBoxTL_Width", 0), -42);
        EXPECT_EQ(ini.ReadString("Other", "k", ""), "v");
        ini.WriteString(S, "AppEdit_Text", "vlc");
        ini.WriteString(S, "Visible", "0");
        ini.UpdateFile();
    }
    // AppEdit_Text changes in its own place. Visible is new and goes after Old=1, the last key of
    // its section, ahead of the blank line: put at the end of the file, it would belong to
    // [Other].
    EXPECT_EQ(directory.contents(), "; kept\n[TTimerForm]\nFormVersion=0\nAppEdit_Text=vlc\n"
                                    "GroupBoxTL_Width=-42\nOld=1\nVisible=0\n\n[Other]\nk=v\n");
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});
}

struct IntegerCase {
    // Becomes the last part of the generated test's name, so it must be unique within its list and
    // made of letters, digits and underscores.
    const char* name;
    const char* text;
    int value;

    // GoogleTest finds this by argument-dependent lookup and shows the case by name; without it,
    // it would print the raw bytes of the struct.
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

class ReadIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerTest, TakesDecimalOrHexadecimalAndGivesTheDefaultForAnythingElse) {
    ProfileDirectory directory;
    // The text goes in as it stands with no line end after it, so the value is also the last thing
    // in the file. No accepted case has the value 99, so getting 99 means that the default was
    // used.
    directory.write(QByteArray("[TTimerForm]\nRadioGroupAction_ItemIndex=") + GetParam().text);
    EXPECT_EQ(TIniFile(directory.path()).ReadInteger(S, "RadioGroupAction_ItemIndex", 99),
              GetParam().value);
}

// The limits are those of a signed 32-bit int in both notations: 2147483647 is taken, while
// 2147483648 and 0x80000000 give the default instead of wrapping round to a negative number. A
// sign goes with decimal digits only, and blanks may surround a number but not split it.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadIntegerTest,
    testing::Values(
        IntegerCase{"Decimal", "12", 12}, IntegerCase{"Negative", "-5", -5},
        IntegerCase{"PlusSign", "+7", 7}, IntegerCase{"Blanks", "  3 ", 3},
        IntegerCase{"Largest", "2147483647", INT_MAX},
        IntegerCase{"Smallest", "-2147483648", INT_MIN}, IntegerCase{"Hexadecimal", "0x1F", 31},
        IntegerCase{"HexadecimalCapitalX", "0X1f", 31},
        IntegerCase{"LargestHexadecimal", "0x7FFFFFFF", INT_MAX}, IntegerCase{"Empty", "", 99},
        IntegerCase{"Letters", "x", 99}, IntegerCase{"DigitsThenLetters", "12abc", 99},
        IntegerCase{"Fraction", "1.5", 99}, IntegerCase{"Exponent", "1e3", 99},
        IntegerCase{"TooLarge", "2147483648", 99},
        IntegerCase{"HexadecimalTooLarge", "0x80000000", 99},
        IntegerCase{"HexadecimalWithoutDigits", "0x", 99},
        IntegerCase{"HexadecimalWithSign", "0x-1", 99},
        IntegerCase{"HexadecimalWithBlank", "0x 1", 99},
        IntegerCase{"HexadecimalTwice", "0x0x1", 99}, IntegerCase{"DollarSign", "$1F", 99},
        IntegerCase{"SignBeforeHexadecimal", "-0x1", 99}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// Something other than a regular file that another user has put at the path of the shared file.
struct PlantedCase {
    const char* name;
    // Makes the entry at path before the TIniFile exists. The second argument names a file in
    // another directory, which only the first symlink case uses.
    std::function<void(const QString& path, const QString& elsewhere)> plant;
    // Whether a save is to put a regular file in the entry's place. Where it is false, the save
    // must fail with the usual message.
    bool replaceable;

    friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }
};

class PlantedEntryTest : public testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedEntryTest, IsNeitherFollowedNorOpened) {
    ProfileDirectory directory;
    QTemporaryDir victim;
    const QString victimFile = victim.filePath("own-file");
    // The 5 is a marker: a read that followed the link would return it, whereas the test expects
    // the default -1. The huge file carries the same marker.
    const QByteArray victimText = "[TTimerForm]\nFormVersion=5\n";
    QFile file(victimFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(victimText) == victimText.size());
    file.close();
    GetParam().plant(directory.path(), victimFile);

    // This must also return for the FIFO, where a plain blocking open for reading would wait for a
    // writer that never comes and hang the test.
    TIniFile ini(directory.path());
    EXPECT_EQ(ini.ReadInteger(S, "FormVersion", -1), -1);
    ini.WriteInteger(S, "FormVersion", 0);
    const std::string error = updateError(ini);

    if (GetParam().replaceable) {
        EXPECT_EQ(error, "no error");
        EXPECT_TRUE(QFileInfo(directory.path()).isFile());
        // isFile follows links and would be true for a link to a regular file too, so only this
        // second check shows that the link itself is gone.
        EXPECT_FALSE(QFileInfo(directory.path()).isSymLink());
        EXPECT_EQ(directory.contents(), "[TTimerForm]\nFormVersion=0\n");
    } else {
        EXPECT_EQ(error, "Unable to write to Halvora");
    }
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});
    QFile victimAfter(victimFile);
    ASSERT_TRUE(victimAfter.open(QIODevice::ReadOnly));
    // The save must not have gone through the link: the other file still holds version 5, not the
    // 0 just written.
    EXPECT_EQ(victimAfter.readAll(), victimText);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedEntryTest,
    testing::Values(PlantedCase{"SymlinkToAnotherFile",
                                [](const QString& path, const QString& elsewhere) {
                                    QFile::link(elsewhere, path);
                                },
                                true},
                    PlantedCase{"DanglingSymlink",
                                [](const QString& path, const QString&) {
                                    // The target would lie beside the link, so a save that wrote
                                    // through it would leave a second entry, "created", and fail
                                    // the check of the directory's entries.
                                    QFile::link(QFileInfo(path).dir().filePath("created"), path);
                                },
                                true},
                    PlantedCase{"Fifo",
                                [](const QString& path, const QString&) {
                                    ::mkfifo(QFile::encodeName(path).constData(), 0666);
                                },
                                true},
                    // far larger than any profile, so that reading it would only take memory
                    PlantedCase{"HugeFile",
                                [](const QString& path, const QString&) {
                                    QFile file(path);
                                    file.open(QIODevice::WriteOnly);
                                    file.write("[TTimerForm]\nFormVersion=5\n");
                                    // 64 shifted left by 20 is 67,108,864 bytes. Growing the file
                                    // keeps its first lines, so reading just the beginning would
                                    // still find the marker 5.
                                    file.resize(qint64(64) << 20);
                                },
                                true},
                    PlantedCase{"Directory",
                                [](const QString& path, const QString&) { QDir().mkdir(path); },
                                false}),
    [](const testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

// A save that cannot be made leaves the file as it was, and nothing else behind.
struct UnwritableCase {
    const char* name;
    // makes the save fail; gives the path to save to
    std::function<QString(const ProfileDirectory& directory)> prepare;

    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class UnwritableTest : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableTest, RaisesUnableToWriteAndLeavesTheFileAsItWas) {
    ProfileDirectory directory;
    const QByteArray old = "[TTimerForm]\nFormVersion=0\nVisible=0\n";
    directory.write(old);
    ::chmod(QFile::encodeName(directory.path()).constData(), 0666);
    const QString path = GetParam().prepare(directory);
    std::string error;
    {
        // Root passes over mode bits, so without this the two read-only cases would not be held
        // back by them. It has to cover the opening as well as the save.
        const EnforcedPermissions enforced;
        TIniFile ini(path);
        ini.WriteString(S, "Visible", "1");
        error = updateError(ini);
    }
    ::chmod(QFile::encodeName(directory.directory()).constData(), 0700);

    EXPECT_EQ(error, "Unable to write to Halvora");
    // For the missing directory this file is only a bystander, since the save went to another
    // path.
    EXPECT_EQ(directory.contents(), old);
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnwritableTest,
    testing::Values(UnwritableCase{"ReadOnlyFile",
                                   [](const ProfileDirectory& directory) {
                                       ::chmod(QFile::encodeName(directory.path()).constData(),
                                               0444);
                                       // The directory is still writable, so the system would
                                       // allow a new file to be renamed over this one. The save
                                       // has to respect the mode of the file itself.
                                       return directory.path();
                                   }},
                    UnwritableCase{"ReadOnlyDirectory",
                                   [](const ProfileDirectory& directory) {
                                       ::chmod(QFile::encodeName(directory.directory()).constData(),
                                               0555);
                                       return directory.path();
                                   }},
                    UnwritableCase{"NoDirectory",
                                   [](const ProfileDirectory& directory) {
                                       // The save must not create the missing parent, as "gone"
                                       // would then show among the entries. The message still
                                       // names Halvora, the last part of the path.
                                       return QDir(directory.directory()).filePath("gone/Halvora");
                                   }}),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
        return std::string(info.param.name);
    });

// The disk fills up half-way through the new file: the old one stays whole.
TEST(IniFile, AWriteFailingHalfWayLeavesTheOldFile) {
    ProfileDirectory directory;
    const QByteArray old = "[TTimerForm]\nAppEdit_Text=mixmp3\n";
    directory.write(old);
    TIniFile ini(directory.path());
    // At 8192 characters the text is twice the 4096 bytes allowed below, so the new file cannot
    // fit whichever way the writes are split.
    ini.WriteString(S, "AppEdit_Text", QString(8192, u'x'));

    rlimit saved = {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit drops. The hard limit stays as it was, because a process without
    // privileges could not raise it again.
    const rlimit small = {4096, saved.rlim_max};
    // By default SIGXFSZ kills the process; once it is ignored, the write fails with an error
    // instead. It is therefore ignored before the limit falls and handled as before only after the
    // limit is back.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process, including test output that goes to a file, so the
    // result is kept and checked later.
    const std::string error = updateError(ini);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(error, "Unable to write to Halvora");
    EXPECT_EQ(directory.contents(), old);
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});
}

// A save never makes a file that the next start would not read: at the limit the new file is
// written and read back whole; one byte past it the save fails and the old file stays.
struct LimitCase {
    const char* name;
    qint64 savedSize; // the size of the file that the save makes
    // Whether the save is to succeed; if not, the old file must remain byte for byte.
    bool written;

    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class SizeLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(SizeLimitTest, ASaveIsWrittenOnlyWhereTheNextReadTakesItWhole) {
    ProfileDirectory directory;
    const QByteArray old = "[TTimerForm]\nAppEdit_Text=mixmp3\nVisible=0\n";
    directory.write(old);
    const QByteArray unpadded = "[TTimerForm]\nAppEdit_Text=\nVisible=1\n";
    // Pads the file to the exact size wanted. The unpadded text is 13 + 14 + 10 = 37 bytes, so a
    // title of savedSize - 37 letters brings it to savedSize; each x is one byte in the file.
    const QByteArray title(GetParam().savedSize - unpadded.size(), 'x');
    std::string error;
    {
        TIniFile ini(directory.path());
        ini.WriteString(S, "AppEdit_Text", QString::fromLatin1(title));
        ini.WriteString(S, "Visible", "1");
        error = updateError(ini);
    }
    if (GetParam().written) {
        EXPECT_EQ(error, "no error");
        EXPECT_EQ(directory.contents(), "[TTimerForm]\nAppEdit_Text=" + title + "\nVisible=1\n");
        const TIniFile reread(directory.path());
        // Visible stands after the long title, so a read that stopped early would miss it and give
        // "lost".
        EXPECT_EQ(reread.ReadString(S, "Visible", "lost"), "1") << "the whole file is read";
    } else {
        EXPECT_EQ(error, "Unable to write to Halvora");
        EXPECT_EQ(directory.contents(), old);
    }
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});
}

// The limit itself is still allowed: the sizes on either side of it would expose a comparison that
// is off by one.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeLimitTest,
                         testing::Values(LimitCase{"JustUnder", TIniFile::MaxFileSize - 1, true},
                                         LimitCase{"ExactlyAt", TIniFile::MaxFileSize, true},
                                         LimitCase{"JustOver", TIniFile::MaxFileSize + 1, false}),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
