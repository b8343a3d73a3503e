// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "profile/TIniFile.h"

#include "core/Exceptions.h"
#include "profile/ProfileText.h"
#include "system/SharedFile.h"

#include <QFileInfo>
#include <QStringView>
#include <algorithm>
#include <optional>

namespace {

// The profile functions' integer: decimal, or hexadecimal after "0x" or "0X", and nothing else.
// It is narrower than the toolkit's parseInteger (core/NumberTexts.h), which reads stored control
// values, because the profile functions never took "$" or 32-bit wrapping hexadecimal.
std::optional<int> integer(const QString& text) {
    bool ok = false;
    int value = 0;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        // toInt would also take blanks, a sign or a second "0x" after the first
        const QStringView digits = QStringView(text).sliced(2);
        if (std::all_of(digits.begin(), digits.end(), [](QChar c) {
                return QLatin1StringView("0123456789abcdefABCDEF").contains(c);
            })) {
            value = digits.toInt(&ok, 16);
        }
    } else {
        value = text.toInt(&ok, 10);
    }
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

TIniFile::TIniFile(const QString& path)
    : m_path(path)
    , m_text(std::make_unique<ProfileText>(readSharedFile(path, MaxFileSize))) {}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return m_text->value(section, key).value_or(defaultValue);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const std::optional<QString> text = m_text->value(section, key);
    return text ? integer(*text).value_or(defaultValue) : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    m_text->setValue(section, key, value);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    m_text->setValue(section, key, QString::number(value));
}

void TIniFile::UpdateFile() {
    const QByteArray contents = m_text->toUtf8();
    if (contents.size() > MaxFileSize || !replaceSharedFile(m_path, contents)) {
        throw Exception("Unable to write to " + QFileInfo(m_path).fileName().toStdString());
    }
}
