// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/StartChoices.h"

#include <QString>
#include <QStringList>
#include <variant>

// What the program's arguments ask for: a window with these choices, only a text to print and an
// exit status (help, version, or one line about a bad argument), or the running instances asked.
struct PrintAndExit {
    QString text;
    bool toStandardError = false;
    int exitStatus = 0;
};
// --status or --cancel: a question to the instances that run, answered without a window.
enum class AskRunning { Status, Cancel };
using CommandLine = std::variant<StartChoices, PrintAndExit, AskRunning>;

// Parses `arguments`, the program's name first. Needs no application object and no display.
CommandLine parseCommandLine(const QStringList& arguments, const QString& version);
