// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/PinnedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

// Pins the test's environment, keeping only a non-empty QT_QPA_PLATFORM from the caller, and
// remembers the directory it makes so that the destructor can delete it.
PinnedEnvironment::PinnedEnvironment() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0') {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    char runtimeDir[] = "/tmp/halvora-tests-XXXXXX";
    // mkdtemp replaces the X's in place, so the path is final only after this succeeds.
    if (::mkdtemp(runtimeDir) == nullptr) {
        throw std::runtime_error("no private runtime directory");
    }
    m_runtimeDir = runtimeDir;
    ::setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
}

PinnedEnvironment::~PinnedEnvironment() {
    // With an error_code, a failed removal is reported there instead of thrown from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_runtimeDir, ignored);
}
