// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/x11/TestWindow.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// Starts the test window program with a spec turned into command-line words, learns the window id
// from the first line it prints, and afterwards knows the window's events through its log file.
// The log trails the events, so a test first sends a marker and waits for it to appear; what came
// before the marker is then in the log too.
const char* stateName(StartState state) {
    switch (state) {
    case StartState::Iconic:
        return "iconic";
    case StartState::Maximized:
        return "maximized";
    case StartState::Withdrawn:
        return "withdrawn";
    // The program has no word for a second desktop; such a window starts as a normal one.
    case StartState::Normal:
    case StartState::OnSecondDesktop:
        break;
    }
    return "normal";
}

const char* focusName(FocusWay focus) {
    switch (focus) {
    case FocusWay::Refuses:
        return "refuses";
    case FocusWay::DestroysItself:
        return "destroys";
    case FocusWay::Takes:
        break;
    }
    return "takes";
}

} // namespace

TestWindow::TestWindow(const TestDisplay& display, const std::filesystem::path& log,
                       const WindowSpec& spec)
    : m_log(log) {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for a test window");
    ChildOptions options;
    options.standardOutput = pipe[1];
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{HALVORA_TEST_WINDOW, display.name(), log.string(), spec.title,
                                 spec.kind == TitleKind::Net ? "net" : "legacy",
                                 stateName(spec.state), focusName(spec.focus)},
        options);
    // Leaves the program as the only writer, so its early exit ends the read at once.
    close(pipe[1]);
    const std::string id = readLine(pipe[0], 10000);
    close(pipe[0]);
    if (id.empty())
        throw std::runtime_error("the test window did not start");
    m_id = std::stoul(id);
}

std::vector<std::string> TestWindow::logLines() const {
    // Each call reads the whole file afresh; one that cannot be opened gives no lines.
    std::ifstream file(m_log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> TestWindow::keyEvents() const {
    std::vector<std::string> keys;
    for (const std::string& line : logLines())
        if (line.starts_with("press ") || line.starts_with("release "))
            keys.push_back(line);
    return keys;
}

bool TestWindow::catchUp(const TestDisplay& display, long number) const {
    display.sendMarker(m_id, number);
    // Whole lines are compared, so "marker 1" does not match "marker 12". A number used before on
    // this window would match its old line at once, so each call needs a new one.
    const std::string marker = "marker " + std::to_string(number);
    return waitUntil([&] {
        const std::vector<std::string> lines = logLines();
        return std::find(lines.begin(), lines.end(), marker) != lines.end();
    });
}
