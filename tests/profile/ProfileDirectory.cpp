// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/profile/ProfileDirectory.h"

#include <QDir>
#include <QFile>

// Makes a scratch directory for one test and reads and writes a single file inside it. Failing to
// make the directory or to write the file ends the process through qFatal, so no test goes on from
// a half-made start.
ProfileDirectory::ProfileDirectory(const QString& parent)
    : m_directory(QDir(parent).filePath(QStringLiteral("profile-XXXXXX"))) {
    if (!m_directory.isValid()) {
        qFatal("cannot make a directory in %s", qPrintable(parent));
    }
}

QByteArray ProfileDirectory::contents() const {
    QFile file(path());
    // An empty file and one that cannot be opened give the same result; entries() shows whether
    // the name exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProfileDirectory::write(const QByteArray& contents) const {
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size()) {
        qFatal("cannot write %s", qPrintable(path()));
    }
}

QStringList ProfileDirectory::entries() const {
    return QDir(directory())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}
