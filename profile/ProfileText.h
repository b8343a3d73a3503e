// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// `text` without the characters up to the blank (codes 0 to 32) at either end, as names and values
// are read.
QStringView trimmedValue(QStringView text);

// The text of a profile (INI) file, line by line, in UTF-8. A line whose text, trimmed of
// characters up to the blank (codes 0 to 32), begins with "[" and holds a "]" starts a section
// named by what lies between them; a line with an "=" that does not begin with ";" is a key, named
// by what lies before its first "=". Every other line, and every line that no write touches, is
// kept byte for byte, even when it is not valid UTF-8. Section and key names are matched without
// regard to letter case.
//
// Names are the program's own: no line break in them, no "]" in a section name, no "=" in a key,
// and a key does not begin with "[" or ";".
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(const QByteArray& utf8);

    // At most this many characters of a value are read.
    static constexpr int MaxValueLength = 2047;

    // The value of the first line of `key` in any section named `section`, trimmed, without one
    // pair of equal quotes (' or ") that encloses all of it, and cut to MaxValueLength characters;
    // none when there is no such line.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the line that `value` reads; without one, adds a line after the section's last key,
    // or the section at the end of the text. A line break in `value` is written as a blank, so that
    // no value can end its line and add keys or sections of its own.
    void setValue(const QString& section, const QString& key, const QString& value);

    // The whole text, each line ended by a line feed.
    QByteArray toUtf8() const;

private:
    // A line of the text, parsed when it is read or written.
    struct Line {
        enum class Kind { Section, Key, Other };

        explicit Line(QByteArray raw);

        QByteArray bytes; // without its line feed
        Kind kind = Kind::Other;
        QString name;  // of the section or the key
        QString value; // of the key, trimmed
    };

    // Where a key is, or where it would go; reads and writes find the same line, so that a value
    // once written is the value read.
    struct Place {
        std::optional<std::size_t> key;
        // the last key line of the first section of the name, or its section line
        std::optional<std::size_t> lastOfSection;
    };

    Place find(const QString& section, const QString& key) const;

    std::vector<Line> m_lines;
};
