// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/TemporaryDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

// Makes a uniquely named directory and deletes its whole tree on destruction, where a failed
// removal is ignored rather than thrown.
TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string pattern = std::filesystem::temp_directory_path() / (prefix + "-XXXXXX");
    // mkdtemp writes the chosen name into the pattern, which m_path then takes.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary directory");
    m_path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
