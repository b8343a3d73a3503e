// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>

// A part of a test's desktop (an X server, a window manager, a compositor) that did not come up by
// its start-up deadline, as can happen on a loaded machine.
class DidNotStart : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Says on standard error that the running test's desktop did not come up and is started again, and
// adds "<test>: <what>" to the file that HALVORA_SETUP_RETRIES names, which ./test prints after
// the run, so that a pattern of slow start-ups is seen.
void reportSetUpRetry(const std::string& what);

// Brings a desktop up by start(); when a part of it misses its deadline, reports it, undoes what
// came up and starts once more. Only a start-up is tried twice, never a test's assertions.
template <typename Start, typename Undo> void startRetryingOnce(Start start, Undo undo) {
    try {
        start();
        return;
    } catch (const DidNotStart& missed) {
        reportSetUpRetry(missed.what());
    }
    undo();
    start();
}
