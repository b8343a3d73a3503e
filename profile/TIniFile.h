// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <memory>

class ProfileText;

// A profile (INI) file: section lines in square brackets, each followed by key=value lines, in
// UTF-8. The file is read once when the object is made; writes change the text in memory, keeping
// every other section, key, comment and their order, and UpdateFile puts the whole text on disk at
// once, so that the file on disk is always either the old one or the new one.
class TIniFile {
public:
    // Far beyond any profile that the program writes. A larger file at the path is not one, and
    // reads as empty rather than taking the memory it asks for; so no save may make one.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Reads the file at `path` if a regular file is there. A symlink or any other kind of file at
    // the path is never followed or opened: it reads as an empty file.
    explicit TIniFile(const QString& path);
    ~TIniFile();

    // The value of `key` in `section`, or `defaultValue` when the file, the section or the key is
    // missing. At most 2047 characters are read, and one pair of equal quotes (' or ") that
    // encloses the whole value is removed.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // A decimal integer, or hexadecimal after "0x" or "0X"; `defaultValue` for anything else.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // Creates the section and the key as needed; an existing value is replaced in place.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

    // Replaces the file with the text as written so far: a new file in the same directory, flushed
    // to disk and renamed over the path, which leaves nothing else behind however it ends. A
    // symlink at the path is replaced, never followed. Throws Exception("Unable to write to <file
    // name>"), the name without its directory, when that fails, when the existing file may not be
    // written, or when the text has grown past MaxFileSize, which the next read would take for no
    // profile at all; the file on disk is then left as it was.
    void UpdateFile();

private:
    QString m_path;
    std::unique_ptr<ProfileText> m_text;
};
