// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ChildOptions {
    // set in the child's environment, on top of the test's own
    std::vector<std::pair<std::string, std::string>> environment;
    // passed to the child as its descriptor 3 and as its standard output; -1 for none
    int descriptor3 = -1;
    int standardOutput = -1;
};

// A program that a test starts. It ends with the object (SIGTERM, then SIGKILL if it lingers),
// and with the test process if that dies first.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& command,
                          const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False once the program has ended.
    bool running();
    void signal(int number);

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

// A line from the descriptor, without its newline; empty when none came within the time.
std::string readLine(int descriptor, int timeoutMilliseconds);
