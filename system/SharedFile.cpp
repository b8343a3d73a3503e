// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/SharedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool writeAll(int descriptor, const QByteArray& contents) {
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Whether `name` in the directory is the file open at `descriptor`.
bool isNamed(int directory, const QByteArray& name, int descriptor) {
    struct stat named = {};
    struct stat opened = {};
    return ::fstatat(directory, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(descriptor, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// The new file of a save. It stays unnamed until it is whole where the file system allows, so that
// a save killed on the way leaves nothing in the shared directory. It holds a lock for as long as
// the save runs: a named one without a lock is a killed save's, which any save may remove.
class TemporaryFile {
public:
    TemporaryFile(int directory, QByteArray name)
        : m_directory(directory)
        , m_name(std::move(name))
        , m_file(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)) {
        if (m_file.get() >= 0) {
            if (::flock(m_file.get(), LOCK_EX) != 0) {
                m_file = Descriptor();
            }
            return;
        }
        // A file system without unnamed files: a named one, locked at once. Should another save
        // take it for a killed save's in the moment before the lock, it is made again.
        for (int attempt = 0; attempt < 3 && !m_named; ++attempt) {
            m_file =
                Descriptor(::openat(directory, m_name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (m_file.get() < 0 || ::flock(m_file.get(), LOCK_EX) != 0) {
                break;
            }
            m_named = isNamed(directory, m_name, m_file.get());
        }
        if (!m_named) {
            m_file = Descriptor();
        }
    }
    ~TemporaryFile() {
        if (m_named) {
            ::unlinkat(m_directory, m_name.constData(), 0);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int get() const { return m_file.get(); }

    // Gives the whole file its name in the directory, just before the rename.
    bool name() {
        if (!m_named) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.get());
            m_named = ::linkat(AT_FDCWD, self.constData(), m_directory, m_name.constData(),
                               AT_SYMLINK_FOLLOW) == 0;
        }
        return m_named;
    }

    // Puts the file at `path` in the directory; the lock goes with the descriptor, afterwards.
    bool renameTo(const QByteArray& path) {
        if (::renameat(m_directory, m_name.constData(), m_directory, path.constData()) != 0) {
            return false;
        }
        m_named = false;
        return true;
    }

private:
    int m_directory;
    QByteArray m_name;
    Descriptor m_file;
    bool m_named = false;
};

// Removes the files of saves that were killed between naming their file and the rename: those
// that no running save holds a lock on.
void removeKilledSavesFiles(int directory, const QByteArray& prefix) {
    DIR* entries = ::fdopendir(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix)) {
            continue;
        }
        const Descriptor file(
            ::openat(directory, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened = {};
        if (file.get() >= 0 && ::fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 && isNamed(directory, name, file.get())) {
            ::unlinkat(directory, name.constData(), 0);
        }
    }
    ::closedir(entries);
}

} // namespace

QByteArray readSharedFile(const QString& path, qint64 maxSize) {
    const QByteArray name = QFile::encodeName(path);
    struct stat found = {};
    if (::lstat(name.constData(), &found) != 0 || !S_ISREG(found.st_mode)) {
        return {};
    }
    // Should something else take the file's place after the check, O_NOFOLLOW refuses a symlink,
    // O_NONBLOCK keeps a FIFO from waiting for a writer, and fstat sees what was opened.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened = {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return {};
    }
    QByteArray contents;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return {};
        }
        if (count == 0) {
            return contents;
        }
        contents.append(chunk, count);
        if (contents.size() > maxSize) {
            return {};
        }
    }
}

bool replaceSharedFile(const QString& path, const QByteArray& contents) {
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const Descriptor directory(::open(QFile::encodeName(info.absolutePath()).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (name.isEmpty() || directory.get() < 0) {
        return false;
    }

    // The file is one for every user of the machine: each of them may replace it.
    mode_t mode = 0666;
    struct stat existing = {};
    if (::fstatat(directory.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode)) {
        // A rename would overrule the file's own permissions: a file that may not be written
        // stays as it is.
        if (::faccessat(directory.get(), name.constData(), W_OK, AT_EACCESS) != 0) {
            return false;
        }
        mode = existing.st_mode & 0777;
    }

    const QByteArray prefix = '.' + name + '.';
    removeKilledSavesFiles(directory.get(), prefix);
    TemporaryFile temporary(
        directory.get(), prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 36));
    // fchmod, unlike the mode given at creation, does not depend on the user's umask.
    if (temporary.get() < 0 || ::fchmod(temporary.get(), mode) != 0 ||
        !writeAll(temporary.get(), contents) || ::fsync(temporary.get()) != 0 ||
        !temporary.name() || !temporary.renameTo(name)) {
        return false;
    }
    // The rename reaches the disk with the directory; a file system that cannot flush a directory
    // says EINVAL.
    return ::fsync(directory.get()) == 0 || errno == EINVAL;
}
