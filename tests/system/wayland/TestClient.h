// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/system/wayland/HeadlessSway.h"
#include "tests/system/x11/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

enum class ClientKind { Native, XWayland };

// So that a failing case of a table names its kind.
void PrintTo(ClientKind kind, std::ostream* out);

// A test window in the headless sway, native or under XWayland, that logs its keyboard focus and
// every key it receives.
class TestClient {
public:
    // Returns once sway has shown the window and given it the focus, as it does to new windows.
    TestClient(const HeadlessSway& sway, ClientKind kind, const std::filesystem::path& log,
               const std::string& title);

    ClientKind kind() const { return m_kind; }
    // The "press KEY" and "release KEY" lines, in order.
    std::vector<std::string> keyEvents() const;
    // Whether the last focus change it was told of gave it the focus.
    bool hasFocus() const;
    // Waits until everything sent to the window before is in the log: for a native window all
    // that the compositor sent, for an XWayland one all that XWayland had delivered.
    bool catchUp();

private:
    std::vector<std::string> logLines() const;

    ClientKind m_kind;
    std::filesystem::path m_log;
    std::string m_x11Display;
    std::string m_x11Window; // as the XWayland window printed it once it existed
    long m_markers = 0;
    std::unique_ptr<ChildProcess> m_process;
};
