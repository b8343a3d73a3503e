/*
 * Launches a test window as a client of the headless sway and reads back the log it writes. The
 * constructor waits twice, first for a line on the child's standard output and then for the focus
 * in its log, so windows opened one after another take the focus in that order. The queries read
 * the whole log again on each call.
 */
#include "tests/system/wayland/TestClient.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int StartTimeoutMilliseconds = 10000;

} // namespace

TestClient::TestClient(const HeadlessSway& sway, ClientKind kind, const std::filesystem::path& log,
                       const std::string& title)
    : m_kind(kind)
    , m_log(log) {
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
    // With the parent's write end closed, a child that exits early ends the pipe, and the read
    // need not wait for its timeout.
    close(pipe[1]);
    const std::string started = readLine(pipe[0], StartTimeoutMilliseconds);
    close(pipe[0]);
    if (started.empty())
        throw std::runtime_error("the test window \"" + title + "\" did not start");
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

bool TestClient::catchUp() const {
    // XWayland windows get no marker request, so this returns at once and callers must poll for
    // their keys.
    if (m_kind != ClientKind::Native)
        return true;
    const auto markers = [this] {
        const std::vector<std::string> lines = logLines();
        return std::count(lines.begin(), lines.end(), "marker");
    };
    // Counted before the signal, so a marker from an earlier call can't satisfy the wait: with one
    // in the log, it waits for a second.
    const auto before = markers();
    m_process->signal(SIGUSR1);
    return waitUntil([&] { return markers() > before; });
}
