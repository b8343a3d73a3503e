// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/support/TemporaryDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/system/x11/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// A headless sway of the test's own, with a runtime directory and a configuration of its own and
// XWayland started on demand. sway refuses to run as root: then it runs in a user namespace of its
// own. A virtual keyboard stays on its seat throughout, as a desktop's real keyboard does: without
// one, clients see no keyboard, and the first key that brings one in is lost. A start that misses
// its deadline is tried once more (tests/support/SetUpRetry.h).
class HeadlessSway {
public:
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // The compositor's socket, as a path that wl_display_connect takes.
    std::string socket() const { return m_socket.string(); }
    // XWayland's display name, such as ":1".
    const std::string& x11Display() const { return m_x11Display; }
    // The environment in which a client of this sway runs.
    ChildOptions clientOptions() const;

    // A sway command such as "[title=x] move scratchpad"; true when sway carried it out.
    bool command(const std::string& command) const;
    // The JSON of `swaymsg -t get_tree`.
    std::string tree() const;
    // Ends sway, as when the compositor goes away while the program runs.
    void stop();

private:
    void start();
    std::string swaymsg(const std::string& arguments) const;

    TemporaryDirectory m_directory{"halvora-sway"};
    std::filesystem::path m_root;
    std::filesystem::path m_socket;
    std::filesystem::path m_ipcSocket;
    std::string m_x11Display;
    std::unique_ptr<ChildProcess> m_sway;
    std::unique_ptr<ChildProcess> m_keyboard;
};
