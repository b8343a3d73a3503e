// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/system/wayland/HeadlessSway.h"

#include "tests/support/SetUpRetry.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds StartTimeout{10};

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

// Single quotes for the shell.
std::string quoted(const std::string& text) {
    std::string result = "'";
    // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

} // namespace

HeadlessSway::HeadlessSway()
    : m_root(m_directory.path()) {
    startRetryingOnce([&] { start(); }, [&] { stop(); });
}

void HeadlessSway::start() {
    // afresh, without the sockets and the display of a first try
    const auto runtime = m_root / "runtime";
    const auto displayFile = m_root / "x11-display";
    std::filesystem::remove_all(runtime);
    std::filesystem::remove(displayFile);
    m_socket.clear();
    m_ipcSocket.clear();
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    const auto config = m_root / "config";
    std::ofstream(config) << "output HEADLESS-1 resolution 1280x1024\n"
                          << "xwayland enable\n"
                          << "exec echo \"$DISPLAY\" > " << displayFile.string() << "\n";

    ChildOptions options;
    options.environment = {{"XDG_RUNTIME_DIR", runtime.string()},
                           {"WLR_BACKENDS", "headless"},
                           {"WLR_RENDERER", "pixman"},
                           {"WLR_LIBINPUT_NO_DEVICES", "1"},
                           {"HOME", m_root.string()}};
    std::vector<std::string> command = {"sway", "--config", config.string()};
    if (getuid() == 0)
        command.insert(command.begin(),
                       {"unshare", "--user", "--map-user=1", "--map-group=1", "--"});
    m_sway = std::make_unique<ChildProcess>(command, options);

    const bool started = waitUntil(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
                const std::string name = entry.path().filename();
                if (name.starts_with("wayland-") && !name.ends_with(".lock"))
                    m_socket = entry.path();
                if (name.starts_with("sway-ipc."))
                    m_ipcSocket = entry.path();
            }
            return !m_socket.empty() && !m_ipcSocket.empty() && !firstLine(displayFile).empty();
        },
        StartTimeout);
    if (!started)
        throw DidNotStart(std::string("the headless sway, which ") +
                          (m_sway->running() ? "still runs" : "has ended") +
                          ", did not open its sockets within its start-up time");
    m_x11Display = firstLine(displayFile);

    ChildOptions keyboard = clientOptions();
    m_keyboard = std::make_unique<ChildProcess>(std::vector<std::string>{"wtype", "-s", "3600000"},
                                                keyboard);
    if (!waitUntil([&] { return swaymsg("-t get_inputs").find("keyboard") != std::string::npos; },
                   StartTimeout))
        throw DidNotStart(
            "the virtual keyboard did not arrive on the seat within its start-up time");
}

HeadlessSway::~HeadlessSway() {
    m_keyboard.reset();
    m_sway.reset();
}

ChildOptions HeadlessSway::clientOptions() const {
    // Clients join the two variables to find the socket, so its path is split into directory and
    // file name.
    ChildOptions options;
    options.environment = {{"XDG_RUNTIME_DIR", m_socket.parent_path().string()},
                           {"WAYLAND_DISPLAY", m_socket.filename().string()},
                           {"DISPLAY", m_x11Display}};
    return options;
}

bool HeadlessSway::command(const std::string& text) const {
    return swaymsg(quoted(text)).find("\"success\": true") != std::string::npos;
}

std::string HeadlessSway::tree() const {
    return swaymsg("-t get_tree");
}

void HeadlessSway::stop() {
    m_keyboard.reset();
    m_sway.reset();
}

// The arguments reach the shell as they are, so "-t get_inputs" splits into two words; callers
// quote what must stay together. A pipe that can't be opened gives an empty string, in which the
// callers' searches find nothing.
std::string HeadlessSway::swaymsg(const std::string& arguments) const {
    const std::string command = "swaymsg -r -s " + quoted(m_ipcSocket.string()) + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string output;
    std::array<char, 4096> buffer{};
    for (std::size_t count; (count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), count);
    pclose(pipe);
    return output;
}
