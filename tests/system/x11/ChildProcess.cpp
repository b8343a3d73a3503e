// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/x11/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts a program by fork and exec, asks after it without blocking, ends it with its owner and
// reads lines from a pipe against a deadline. The child's half either becomes the program or exits
// with 127, so the parent sees a failed exec only as a child that has ended. What the methods
// share is whether the child has been reaped: once it has, its process id is no longer signalled.
[[noreturn]] void execute(const std::vector<std::string>& command, const ChildOptions& options,
                          pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and no signal would come then; a changed
    // parent id shows it.
    if (getppid() != parent)
        _exit(127);
    if (options.descriptor3 >= 0 && dup2(options.descriptor3, 3) < 0)
        _exit(127);
    if (options.standardOutput >= 0 && dup2(options.standardOutput, STDOUT_FILENO) < 0)
        _exit(127);
    for (const auto& [name, value] : options.environment)
        setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const ChildOptions& options) {
    // Taken before the fork, so that the child compares against its true parent.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + command.front());
    if (m_pid == 0)
        execute(command, options, parent);
}

ChildProcess::~ChildProcess() {
    if (!running())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProcess::running() {
    // waitpid gives 0 while the child runs and its id once it has ended, which also reaps it; the
    // flag stops later calls from asking about an id that may be reused.
    if (!m_ended && waitpid(m_pid, nullptr, WNOHANG) != 0)
        m_ended = true;
    return !m_ended;
}

void ChildProcess::signal(int number) {
    if (running())
        kill(m_pid, number);
}

std::string readLine(int descriptor, int timeoutMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    std::string line;
    for (;;) {
        // Recomputed for each byte, so the timeout bounds the whole line and not each wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char character = 0;
        // One byte at a time leaves whatever follows the newline in the descriptor.
        const ssize_t count = read(descriptor, &character, 1);
        if (count < 0 && errno == EINTR)
            continue;
        // End of file before a newline discards the partial line.
        if (count <= 0)
            return {};
        if (character == '\n')
            return line;
        line += character;
    }
}
