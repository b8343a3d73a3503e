// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "profile/ProfileText.h"
#include "profile/TIniFile.h"
#include "tests/profile/ProfileDirectory.h"
#include "tests/support/SavedSettingsKeys.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString S = QStringLiteral("TTimerForm");

const QStringList Keys = savedSettingsKeys(QStringLiteral("(1024x768)"));

// One save, every key holding the save's own tag, so that a file mixed from two saves shows.
void save(const QString& path, const QString& tag) {
    TIniFile ini(path);
    for (const QString& key : Keys) {
        ini.WriteString(S, key, tag);
    }
    ini.UpdateFile();
}

QByteArray savedText(const QString& tag) {
    ProfileText text;
    for (const QString& key : Keys) {
        text.setValue(S, key, tag);
    }
    return text.toUtf8();
}

// The file is exactly what one save wrote; gives that save's tag.
testing::AssertionResult isWhole(const QByteArray& contents, QString* tag = nullptr) {
    const QString found = ProfileText(contents).value(S, Keys[0]).value_or(QString());
    if (contents != savedText(found)) {
        return testing::AssertionFailure() << "the file holds:\n" << contents.toStdString();
    }
    if (tag != nullptr) {
        *tag = found;
    }
    return testing::AssertionSuccess();
}

// Another process that saves `count` times, or without end when it is 0, its tags its name, a
// dot and the number of the save.
class Saver {
public:
    Saver(const QString& path, const QString& name, int count) {
        int ends[2];
        if (::pipe(ends) != 0) {
            throw std::runtime_error("no pipe");
        }
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(2);
            }
            ::close(ends[0]);
            const char started = 's';
            if (::write(ends[1], &started, 1) != 1) {
                ::_exit(2);
            }
            try {
                for (int i = 1; count == 0 || i <= count; ++i) {
                    save(path, name + '.' + QString::number(i));
                }
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        m_started = ends[0];
    }
    ~Saver() {
        if (!finished()) {
            kill();
        }
        ::close(m_started);
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // Returns once the process runs its first save.
    void waitUntilStarted() const {
        char started = 0;
        while (::read(m_started, &started, 1) < 0 && errno == EINTR) {
        }
    }
    // Stops the process where it is, as a kill would find it.
    void stop() const {
        ::kill(m_pid, SIGSTOP);
        int status = 0;
        ::waitpid(m_pid, &status, WUNTRACED);
    }
    // Whether the process holds open a file in the directory that is not the settings file: the
    // new file of a save that has not been renamed yet.
    bool holdsANewFileIn(const QString& directory) const {
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(m_pid));
        const QString inside = QDir(directory).canonicalPath() + '/';
        for (const QString& descriptor :
             descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char link[4096];
            const ssize_t length = ::readlink(
                QFile::encodeName(descriptors.filePath(descriptor)).constData(), link, sizeof link);
            const QString target =
                QFile::decodeName(QByteArray(link, std::max<ssize_t>(length, 0)));
            if (target.startsWith(inside) && target != inside + "Halvora") {
                return true;
            }
        }
        return false;
    }
    void kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
        m_ended = true;
    }
    bool finished() {
        if (!m_ended && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_ended = true;
        }
        return m_ended;
    }
    bool succeeded() const { return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0; }

private:
    pid_t m_pid = -1;
    int m_started = -1;
    int m_status = 0;
    bool m_ended = false;
};

// On a memory file system, where a save's flushes return at once: on a disk nearly every kill
// falls inside a flush, and the moments between a save's steps (the write, the name, the rename)
// would seldom be met; and 200 saves there take seconds.
TEST(WholeFile, TwoHundredSavesKilledAtRandomMomentsLeaveTheOldFileOrTheNewOneAndNothingElse) {
    ProfileDirectory directory(QStringLiteral("/dev/shm"));
    constexpr int Saves = 5;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < Saves; ++i) {
        save(directory.path(), QStringLiteral("first"));
    }
    // a kill falls anywhere in the first few saves of a process, however long a save takes here
    const auto oneSave = (std::chrono::steady_clock::now() - begin) / Saves;
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::chrono::nanoseconds::rep> moment(0, 3 * oneSave.count());

    int killedWhileWriting = 0;
    int leftUntilTheNextSave = 0;
    for (int round = 0; round < 200; ++round) {
        Saver saver(directory.path(), QString::number(round), 0);
        saver.waitUntilStarted();
        std::this_thread::sleep_for(std::chrono::nanoseconds(moment(random)));
        saver.stop();
        killedWhileWriting += saver.holdsANewFileIn(directory.directory()) ? 1 : 0;
        saver.kill();

        ASSERT_TRUE(isWhole(directory.contents())) << "after kill " << round << ", seed " << seed;
        // The new file has no name until the moment before its rename; a kill in that moment
        // leaves it, and the next save removes it.
        leftUntilTheNextSave += directory.entries() == QStringList{"Halvora"} ? 0 : 1;
        save(directory.path(), QStringLiteral("next"));
        ASSERT_EQ(directory.entries(), QStringList{"Halvora"})
            << "after kill " << round << " and the next save, seed " << seed;
    }

    std::cout << "200 saves killed, " << killedWhileWriting << " of them while writing, "
              << leftUntilTheNextSave << " leaving a file until the next save (a save took "
              << std::chrono::duration<double, std::milli>(oneSave).count() << " ms)\n";
    RecordProperty("KilledWhileWriting", killedWhileWriting);
    EXPECT_GT(killedWhileWriting, 0) << "no kill fell inside a write: the test proved nothing";
}

TEST(WholeFile, TwoInstancesSavingAtOnceLeaveTheLastRenamedFileWhole) {
    ProfileDirectory directory;
    save(directory.path(), QStringLiteral("first"));
    constexpr int Saves = 50;
    Saver a(directory.path(), QStringLiteral("a"), Saves);
    Saver b(directory.path(), QStringLiteral("b"), Saves);

    int observed = 0;
    while (!(a.finished() && b.finished())) {
        ASSERT_TRUE(isWhole(directory.contents())) << "observation " << observed;
        ++observed;
    }

    EXPECT_TRUE(a.succeeded());
    EXPECT_TRUE(b.succeeded());
    QString last;
    ASSERT_TRUE(isWhole(directory.contents(), &last));
    // whichever renamed last, its last save is the file
    const QString lastOfA = QStringLiteral("a.%1").arg(Saves);
    const QString lastOfB = QStringLiteral("b.%1").arg(Saves);
    EXPECT_TRUE(last == lastOfA || last == lastOfB) << last.toStdString();
    EXPECT_EQ(directory.entries(), QStringList{"Halvora"});
    std::cout << observed << " reads during the saves, every one whole\n";
}

} // namespace
