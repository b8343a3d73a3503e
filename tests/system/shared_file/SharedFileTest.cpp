// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Settings = "[TTimerForm]\nVisible=0\n";

// Gives the permission bits without the file type, of a link itself rather than its target, and 0
// when there is no such path.
mode_t permissions(const QString& path) {
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Hidden entries count because the files of unfinished saves begin with a dot. Sorting by name
// allows comparison with a fixed list.
QStringList entries(const QTemporaryDir& directory) {
    return QDir(directory.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SharedFile, ReadsBackWhatItPutAndNothingPastItsLimit) {
    const QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Halvora"));
    EXPECT_EQ(readSharedFile(path, 1024), QByteArray()) << "no file yet";

    ASSERT_TRUE(replaceSharedFile(path, Settings));
    EXPECT_EQ(readSharedFile(path, 1024), Settings);
    EXPECT_EQ(readSharedFile(path, Settings.size()), Settings) << "a file of exactly the limit";
    EXPECT_EQ(readSharedFile(path, Settings.size() - 1), QByteArray()) << "one byte too many";
    EXPECT_EQ(entries(directory), QStringList{"Halvora"});
}

// One file for every user of the machine: whoever saves first, the others may save after.
TEST(SharedFile, ANewFileIsWritableByEveryUserWhateverTheUmaskAndAReplacedOneKeepsItsPermissions) {
    const QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Halvora"));
    // With this mask an ordinary creation with 0666 would end up as 0600, so the expected 0666
    // shows that the mask had no effect. The mask belongs to the whole process and is restored
    // before the first assertion that can leave the test.
    const mode_t userMask = ::umask(077);
    const bool created = replaceSharedFile(path, Settings);
    const mode_t createdMode = permissions(path);
    ::chmod(QFile::encodeName(path).constData(), 0640);
    const bool replaced = replaceSharedFile(path, Settings);
    const mode_t replacedMode = permissions(path);
    ::umask(userMask);

    ASSERT_TRUE(created && replaced);
    EXPECT_EQ(createdMode, 0666U);
    EXPECT_EQ(replacedMode, 0640U);
}

// A save killed in the moment between naming its new file and the rename leaves that file; the
// next save removes it, and nothing that a running save holds or that is not such a file.
TEST(SharedFile, ASaveRemovesTheFilesOfKilledSavesAndNothingElse) {
    const QTemporaryDir directory;
    const QDir inside(directory.path());
    const auto plant = [&](const char* name) {
        QFile file(inside.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(Settings);
    };
    plant(".Halvora.killed");
    plant(".Halvora.running");
    plant(".Other.killed");
    inside.mkdir(".Halvora.directory");
    // A flock lock belongs to this one opening of the file, so a save in the same process that
    // opens the file again still meets the lock. It must be held until the save returns.
    const int running = ::open(QFile::encodeName(inside.filePath(".Halvora.running")).constData(),
                               O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    const bool saved = replaceSharedFile(inside.filePath("Halvora"), Settings);
    ::close(running);

    EXPECT_TRUE(saved);
    EXPECT_EQ(entries(directory),
              (QStringList{".Halvora.directory", ".Halvora.running", ".Other.killed", "Halvora"}));
}

} // namespace
