// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// What a test program with a Qt application object runs in, set in main() before that object
// exists: the offscreen platform unless told otherwise, a pinned locale, and a private runtime
// directory that is removed afterwards. ctest's environment (halvora_add_test) cannot do this
// alone: gtest_discover_tests runs the program at build time, where there may be no display and
// no ctest environment.
class PinnedEnvironment {
public:
    PinnedEnvironment();
    ~PinnedEnvironment();
    PinnedEnvironment(const PinnedEnvironment&) = delete;
    PinnedEnvironment& operator=(const PinnedEnvironment&) = delete;

private:
    std::string m_runtimeDir;
};
