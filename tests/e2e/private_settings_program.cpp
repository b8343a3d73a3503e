// The program as the tests and the benchmarks run it: its settings directory comes from
// HALVORA_SETTINGS_DIR in the environment instead of being the one fixed at build time, so that no
// run ever reads or writes the machine's own settings. Without the variable it does not start.
#include "app/Program.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const QByteArray directory = qgetenv("HALVORA_SETTINGS_DIR");
    if (directory.isEmpty()) {
        std::fprintf(stderr, "%s: HALVORA_SETTINGS_DIR is not set\n", argv[0]);
        return EXIT_FAILURE;
    }
    return runHalvora(argc, argv, QString::fromLocal8Bit(directory));
}
