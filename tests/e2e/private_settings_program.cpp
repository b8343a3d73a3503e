// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as the tests and the benchmarks run it: its settings directory comes from
// HALVORA_SETTINGS_DIR in the environment instead of being the one fixed at build time, so that no
// run ever reads or writes the machine's own settings. Without the variable it does not start.
// HALVORA_ANSWER_TIMEOUT_MS, when set, is how long a peer may take to answer a power request, so
// that a test of one that never answers need not wait out D-Bus's 25 s.
#include "app/Program.h"
#include "system/PowerActions.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const QByteArray directory = qgetenv("HALVORA_SETTINGS_DIR");
    if (directory.isEmpty()) {
        std::fprintf(stderr, "%s: HALVORA_SETTINGS_DIR is not set\n", argv[0]);
        return EXIT_FAILURE;
    }
    const QByteArray answerTimeout = qgetenv("HALVORA_ANSWER_TIMEOUT_MS");
    if (!answerTimeout.isEmpty())
        PowerActions::setProgramAnswerTimeout(std::chrono::milliseconds(answerTimeout.toInt()));
    return runHalvora(argc, argv, QString::fromLocal8Bit(directory));
}
