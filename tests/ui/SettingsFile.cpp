// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/SettingsFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>

QStringList SettingsSection::names() const {
    QStringList names;
    for (const auto& [key, value] : keys) {
        names.append(key);
    }
    return names;
}

QString SettingsSection::value(const QString& key) const {
    for (const auto& [name, text] : keys) {
        if (name == key) {
            return text;
        }
    }
    return QString();
}

std::vector<SettingsSection> readSettingsFile(const QString& path) {
    QFile file(path);
    std::vector<SettingsSection> sections;
    if (!file.open(QIODevice::ReadOnly)) {
        return sections;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[TForm]" gives the name "TForm": both brackets are cut off.
            sections.push_back({line.sliced(1, line.size() - 2), {}});
        } else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !sections.empty()) {
            // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c". A line before
            // the first section or without a key is dropped.
            sections.back().keys.emplace_back(line.first(equals), line.sliced(equals + 1));
        }
    }
    return sections;
}

bool writeSettingsFile(const QString& path, const std::vector<SettingsSection>& sections) {
    QByteArray text;
    for (const SettingsSection& section : sections) {
        text += '[' + section.name.toUtf8() + "]\n";
        for (const auto& [key, value] : section.keys) {
            text += key.toUtf8() + '=' + value.toUtf8() + '\n';
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QString forThisScreen(const QString& key) {
    // Needs a running QGuiApplication with a screen, as the pointer is dereferenced unchecked.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return key + QStringLiteral("(%1x%2)").arg(screen.width()).arg(screen.height());
}
