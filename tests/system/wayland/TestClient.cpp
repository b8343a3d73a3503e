// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/wayland/TestClient.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int StartTimeoutMilliseconds = 10000;

} // namespace

void PrintTo(ClientKind kind, std::ostream* out) {
    *out << (kind == ClientKind::Native ? "Native" : "XWayland");
}

TestClient::TestClient(const HeadlessSway& sway, ClientKind kind, const std::filesystem::path& log,
                       const std::string& title)
    : m_kind(kind)
    , m_log(log)
    , m_x11Display(sway.x11Display()) {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for a test window");
    ChildOptions options = sway.clientOptions();
    options.standardOutput = pipe[1];
    const std::vector<std::string> command =
        kind == ClientKind::Native
            ? std::vector<std::string>{HALVORA_WAYLAND_TEST_WINDOW, log.string(), title}
            : std::vector<std::string>{HALVORA_X11_TEST_WINDOW,
                                       sway.x11Display(),
                                       log.string(),
                                       title,
                                       "net",
                                       "normal",
                                       "takes"};
    m_process = std::make_unique<ChildProcess>(command, options);
    close(pipe[1]);
    const std::string started = readLine(pipe[0], StartTimeoutMilliseconds);
    close(pipe[0]);
    if (started.empty())
        throw std::runtime_error("the test window \"" + title + "\" did not start");
    if (kind == ClientKind::XWayland)
        m_x11Window = started;
    if (!waitUntil([&] { return hasFocus(); }, std::chrono::milliseconds(StartTimeoutMilliseconds)))
        throw std::runtime_error("the test window \"" + title + "\" did not get the focus");
}

std::vector<std::string> TestClient::logLines() const {
    std::ifstream file(m_log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> TestClient::keyEvents() const {
    std::vector<std::string> keys;
    for (const std::string& line : logLines())
        if (line.starts_with("press ") || line.starts_with("release "))
            keys.push_back(line);
    return keys;
}

bool TestClient::hasFocus() const {
    const std::vector<std::string> lines = logLines();
    // Searches from the end, since key lines and markers can follow the last focus change:
    // focus-in, press Escape, marker still means focused. A log without a focus line means not
    // focused.
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return line == "focus-in" || line == "focus-out";
    });
    return last != lines.rend() && *last == "focus-in";
}

bool TestClient::catchUp() {
    const std::string marker = "marker " + std::to_string(++m_markers);
    if (m_kind == ClientKind::Native) {
        m_process->signal(SIGUSR1);
    } else {
        Display* display = XOpenDisplay(m_x11Display.c_str());
        if (display == nullptr)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(m_x11Window);
        event.xclient.message_type = XInternAtom(display, "_HALVORA_TEST_MARKER", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = m_markers;
        // with no event mask, the event goes to the client that created the window
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XCloseDisplay(display);
    }
    return waitUntil([&] {
        const std::vector<std::string> lines = logLines();
        return std::find(lines.begin(), lines.end(), marker) != lines.end();
    });
}
