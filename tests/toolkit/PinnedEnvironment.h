#pragma once

#include <string>

// What every toolkit test runs in, set before the application object exists: the offscreen
// platform unless told otherwise (gtest_discover_tests runs the binary at build time, where there
// may be no display and no ctest environment), a pinned locale, a private runtime directory that
// is removed afterwards, and without the offscreen platform's notices of size limits.
class PinnedEnvironment {
public:
    PinnedEnvironment();
    ~PinnedEnvironment();
    PinnedEnvironment(const PinnedEnvironment&) = delete;
    PinnedEnvironment& operator=(const PinnedEnvironment&) = delete;

private:
    std::string m_runtimeDir;
};
