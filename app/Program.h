// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The whole program: the command line, the application object, the title, the main window, the
// message loop and the guard around them. The settings file lives in `settingsDirectory`. Returns
// the program's exit code: 0, 1 when no display can be opened, or 2 for a bad argument.
int runHalvora(int argc, char* argv[], const QString& settingsDirectory);
