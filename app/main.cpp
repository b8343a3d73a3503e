#include "app/Program.h"

// The program reads no command line and no environment: its settings directory is fixed when it
// is built.
int main(int argc, char* argv[]) {
    return runHalvora(argc, argv, QStringLiteral(HALVORA_SETTINGS_DIR));
}
