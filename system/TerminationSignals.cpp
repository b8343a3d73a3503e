// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Caught = {SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach nothing but globals: the pipe's ends and the handlers it replaced.
int pipeEnds[2] = {-1, -1};
struct sigaction previous[Caught.size()];

// Restores errno, since the code it interrupts may be about to read it.
void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to end; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    if (pipeEnds[0] != -1) {
        throw std::logic_error("TerminationSignals: one instance at a time");
    }
    // Non-blocking at both ends: the handler must not wait on a full pipe, and readPipe() stops
    // once the pipe is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("TerminationSignals: no pipe");
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Caught.size(); ++i) {
        sigaction(Caught[i], &action, &previous[i]);
    }
}

// The old handlers come back first, so that onSignal() cannot write to a closed pipe.
TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < Caught.size(); ++i) {
        sigaction(Caught[i], &previous[i], nullptr);
    }
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        Q_EMIT terminationRequested(byte);
    }
}
