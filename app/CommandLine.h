#pragma once

#include "ui/StartChoices.h"

#include <QString>
#include <QStringList>
#include <variant>

// What the program's arguments ask for: a window with these choices, or only a text to print
// and an exit status (help, version, or one line about a bad argument).
struct PrintAndExit {
    QString text;
    bool toStandardError = false;
    int exitStatus = 0;
};
using CommandLine = std::variant<StartChoices, PrintAndExit>;

// Parses `arguments`, the program's name first. Needs no application object and no display.
CommandLine parseCommandLine(const QStringList& arguments, const QString& version);
