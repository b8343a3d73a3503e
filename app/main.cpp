// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Program.h"

// The settings directory is fixed when the program is built; the command line sets only the
// window's choices for one run.
int main(int argc, char* argv[]) {
    return runHalvora(argc, argv, QStringLiteral(HALVORA_SETTINGS_DIR));
}
