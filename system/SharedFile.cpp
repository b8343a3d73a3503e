#include "system/SharedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_descriptor; }
    // Closes at once, since a write that failed may only show here.
    bool close() { return ::close(std::exchange(m_descriptor, -1)) == 0; }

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

    // Every user reads a new file; only its owner writes it in place, the others replace it.
    mode_t mode = 0644;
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

    const QByteArray temporaryName =
        '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    Descriptor temporary(::openat(directory.get(), temporaryName.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (temporary.get() < 0) {
        return false;
    }
    // fchmod, unlike the mode given at creation, does not depend on the user's umask.
    if (::fchmod(temporary.get(), mode) != 0 || !writeAll(temporary.get(), contents) ||
        ::fsync(temporary.get()) != 0 || !temporary.close() ||
        ::renameat(directory.get(), temporaryName.constData(), directory.get(), name.constData()) !=
            0) {
        ::unlinkat(directory.get(), temporaryName.constData(), 0);
        return false;
    }
    // The rename reaches the disk with the directory; a file system that cannot flush a directory
    // says EINVAL.
    return ::fsync(directory.get()) == 0 || errno == EINVAL;
}
