// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/system/x11/ChildProcess.h"
#include "tests/system/x11/TestDisplay.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

enum class TitleKind { Net, Legacy };
// OnSecondDesktop: shown, then moved to the second desktop by the test, as a pager would.
enum class StartState { Normal, Iconic, Maximized, Withdrawn, OnSecondDesktop };

// Refuses: takes no input, and hands the focus on when given it; DestroysItself: when focused.
enum class FocusWay { Takes, Refuses, DestroysItself };

struct WindowSpec {
    std::string title;
    StartState state = StartState::Normal;
    TitleKind kind = TitleKind::Net;
    FocusWay focus = FocusWay::Takes;
};

// One x11_test_window program on the test display, logging what it receives.
class TestWindow {
public:
    TestWindow(const TestDisplay& display, const std::filesystem::path& log,
               const WindowSpec& spec);

    WindowId id() const { return m_id; }
    std::vector<std::string> logLines() const;
    // The "press KEY" and "release KEY" lines, in order.
    std::vector<std::string> keyEvents() const;
    // Waits until everything sent to the window before this call is in its log.
    bool catchUp(const TestDisplay& display, long number) const;

private:
    std::filesystem::path m_log;
    std::unique_ptr<ChildProcess> m_process;
    WindowId m_id = NoWindow;
};
