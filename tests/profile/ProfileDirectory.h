// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A directory of the test's own, removed with the object, and in it the path of a profile file
// named as the program's.
class ProfileDirectory {
public:
    // The directory is made in `parent`.
    explicit ProfileDirectory(const QString& parent = QDir::tempPath());

    QString directory() const { return m_directory.path(); }
    QString path() const { return m_directory.filePath(QStringLiteral("Halvora")); }

    // The bytes at the path; empty when there is no file.
    QByteArray contents() const;
    void write(const QByteArray& contents) const;
    // Every name in the directory, hidden ones too, sorted.
    QStringList entries() const;

private:
    QTemporaryDir m_directory;
};
