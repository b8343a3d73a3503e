// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/SetUpRetry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// ctest's name of the running test: <program>.<suite>.<case>, or <program>.<suite> while the
// suite sets itself up.
std::string runningTest() {
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    std::string name = program_invocation_short_name;
    if (const testing::TestInfo* test = tests.current_test_info())
        return name + "." + test->test_suite_name() + "." + test->name();
    if (const testing::TestSuite* suite = tests.current_test_suite())
        return name + "." + suite->name();
    return name;
}

} // namespace

void reportSetUpRetry(const std::string& what) {
    const std::string line = runningTest() + ": " + what;
    std::fprintf(stderr, "set-up retried once: %s\n", line.c_str());
    if (const char* file = std::getenv("HALVORA_SETUP_RETRIES"))
        std::ofstream(file, std::ios::app) << line << '\n';
}
