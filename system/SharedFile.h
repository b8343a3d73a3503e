// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// A file in a directory that every user may write, where any name may have been planted by
// another user: a symlink at the path is never followed, and nothing but a regular file is opened.

// The contents of the regular file at `path`; empty when there is none, when it cannot be read or
// when it holds more than `maxSize` bytes.
QByteArray readSharedFile(const QString& path, qint64 maxSize);

// Puts `contents` at `path` in one step: a new file in the same directory, written and flushed to
// disk, is renamed over the path, so that a reader finds the old file or the new one, whole,
// whatever happens on the way. The new file stays unnamed until the rename where the file system
// allows, and each save removes what killed saves left, so that nothing else stays in the
// directory. The new file takes the permissions of the regular file it replaces; without one,
// every user may write it, whatever the umask. False when the directory or the regular file at the
// path may not be written, or when any step fails; the path is then as it was, unless only the
// last step failed: flushing the directory after the rename.
bool replaceSharedFile(const QString& path, const QByteArray& contents);
