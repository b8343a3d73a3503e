// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "profile/ProfileText.h"

#include <QStringView>
#include <utility>

// Splits profile text into lines that keep their raw bytes beside the decoded name and value, so
// that untouched lines can be written back as they came. Reads and writes both locate their line
// through find, a scan from the top in which a section line governs the keys below it until the
// next section line. The trimmed views borrow from the text passed in, so names and values are
// copied out before that text goes.
QStringView trimmedValue(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1].unicode() <= u' ') {
        --end;
    }
    return text.sliced(begin, end - begin);
}

namespace {

bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileText::Line::Line(QByteArray raw)
    : bytes(std::move(raw)) {
    const QString text = QString::fromUtf8(bytes);
    const QStringView line = trimmedValue(text);
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        // A "[" without a "]" falls through to the key test: "[a=1" becomes a key named "[a".
        if (close > 0) {
            kind = Kind::Section;
            name = trimmedValue(line.sliced(1, close - 1)).toString();
            return;
        }
    }
    if (!line.startsWith(u';')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) {
            kind = Kind::Key;
            name = trimmedValue(line.first(equals)).toString();
            value = trimmedValue(line.sliced(equals + 1)).toString();
        }
    }
}

ProfileText::ProfileText(const QByteArray& utf8) {
    qsizetype start = 0;
    // A final line feed opens no further line: "a\nb\n" gives two lines. A carriage return before
    // the feed stays in the bytes but is trimmed from name and value.
    while (start < utf8.size()) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0) {
            end = utf8.size();
        }
        m_lines.emplace_back(utf8.sliced(start, end - start));
        start = end + 1;
    }
}

ProfileText::Place ProfileText::find(const QString& section, const QString& key) const {
    Place place;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Kind::Section) {
            inSection = sameName(line.name, section);
            // lastOfSection is still unset only at the first section of this name. Later ones of
            // the same name are searched for the key too, but do not move the place for a new
            // line.
            inFirstSection = inSection && !place.lastOfSection;
            if (inFirstSection) {
                place.lastOfSection = i;
            }
        } else if (line.kind == Line::Kind::Key && inSection) {
            if (sameName(line.name, key)) {
                place.key = i;
                return place;
            }
            // Only keys move the place: with "[A]", "x=1", ";c", a missing key goes between "x=1"
            // and the comment.
            if (inFirstSection) {
                place.lastOfSection = i;
            }
        }
    }
    return place;
}

std::optional<QString> ProfileText::value(const QString& section, const QString& key) const {
    const Place place = find(section, key);
    if (!place.key) {
        return std::nullopt;
    }
    QString value = m_lines[*place.key].value;
    // The size test comes first, since front and back need a non-empty text and a lone quote is no
    // pair.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\'')) {
        value = value.sliced(1, value.size() - 2);
    }
    if (value.size() > MaxValueLength) {
        // never half of a character that takes two UTF-16 units
        value.truncate(value[MaxValueLength - 1].isHighSurrogate() ? MaxValueLength - 1
                                                                   : MaxValueLength);
    }
    return value;
}

void ProfileText::setValue(const QString& section, const QString& key, const QString& value) {
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    // Parsing the new line here keeps its name and value in step with its bytes for later
    // searches.
    Line line((key + u'=' + flat).toUtf8());
    const Place place = find(section, key);
    if (place.key) {
        m_lines[*place.key] = std::move(line);
    } else if (place.lastOfSection) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*place.lastOfSection + 1),
                       std::move(line));
    } else {
        m_lines.emplace_back((u'[' + section + u']').toUtf8());
        m_lines.push_back(std::move(line));
    }
}

QByteArray ProfileText::toUtf8() const {
    QByteArray text;
    for (const Line& line : m_lines) {
        text += line.bytes;
        text += '\n';
    }
    return text;
}
