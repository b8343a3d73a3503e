// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The settings file as a test writes it before a run and reads it after one, line by line, so that
// the order of the sections and keys shows.
using SettingsKeys = std::vector<std::pair<QString, QString>>;

struct SettingsSection {
    QString name;
    SettingsKeys keys;

    QStringList names() const;
    // The value of the first line of `key`; a null string when there is none.
    QString value(const QString& key) const;
};

std::vector<SettingsSection> readSettingsFile(const QString& path);
// False when the file could not be written.
bool writeSettingsFile(const QString& path, const std::vector<SettingsSection>& sections);

// A position key with the suffix of the primary screen's size: "NormPos(800x600)".
QString forThisScreen(const QString& key);

// Stands for the suffix of the primary screen's size in a key that a table gives before there is a
// screen: "NormPos" ThisScreen.
inline const QString ThisScreen = QStringLiteral("(this screen)");
