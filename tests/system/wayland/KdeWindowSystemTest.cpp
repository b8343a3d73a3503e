// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/KdeWindowSystem.h"

#include "system/AppCloser.h"
#include "system/DesktopWindowSystem.h"
#include "tests/support/CloseOldApp.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/system/x11/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// KWin at the protocol level, in a runtime directory of its own, with the windows it is given
// (bottom of the stacking order first, the last one active), logging what it is asked to do.
class FakePlasma {
public:
    explicit FakePlasma(const std::vector<std::string>& windows) {
        int pipe[2];
        if (pipe2(pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe for the fake compositor");
        ChildOptions options;
        options.environment = {{"XDG_RUNTIME_DIR", m_root.string()}};
        options.standardOutput = pipe[1];
        std::vector<std::string> command = {HALVORA_FAKE_PLASMA_COMPOSITOR, "plasma",
                                            (m_root / "log").string()};
        command.insert(command.end(), windows.begin(), windows.end());
        m_process = std::make_unique<ChildProcess>(command, options);
        close(pipe[1]);
        const std::string ready = readLine(pipe[0], 10000);
        close(pipe[0]);
        if (ready != "ready")
            throw std::runtime_error("the fake compositor did not start");
    }
    ~FakePlasma() { m_process.reset(); }
    FakePlasma(const FakePlasma&) = delete;
    FakePlasma& operator=(const FakePlasma&) = delete;

    std::string socket() const { return (m_root / "plasma").string(); }
    // The destructor's second reset then finds an empty pointer and does nothing.
    void stop() { m_process.reset(); }

    // Opens the file anew on each call, so the result holds what has been logged so far; a file
    // that can't be opened gives an empty list.
    std::vector<std::string> log(const std::string& prefix) const {
        std::ifstream file(m_root / "log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            if (line.starts_with(prefix))
                lines.push_back(line);
        return lines;
    }

private:
    TemporaryDirectory m_directory{"halvora-plasma"};
    const std::filesystem::path m_root = m_directory.path();
    std::unique_ptr<ChildProcess> m_process;
};

// Tests compare the whole list of key lines, so a second Escape or a key to another window fails
// them too.
const std::vector<std::string> EscapeIntoThePlayer = {"key 1 pressed into Playlist - mixmp3",
                                                      "key 1 released into Playlist - mixmp3"};

TEST(KdePlasma, TheMatchIsRestoredActivatedAndGetsOneEscape) {
    FakePlasma plasma({"Playlist - mixmp3|minimized", "Text Editor"});
    KdeWindowSystem system(plasma.socket());
    // The fragment is in capitals and the title is not, so this also covers a search that ignores
    // case.
    EXPECT_EQ(closeOldApp(system, "MIXMP3"), "Window Finded");
    // minimised (2) and maximised (4) cleared, then active (1) set
    EXPECT_EQ(plasma.log("set_state"),
              (std::vector<std::string>{"set_state Playlist - mixmp3 6 0",
                                        "set_state Playlist - mixmp3 1 1"}));
    EXPECT_EQ(plasma.log("key"), EscapeIntoThePlayer);
}

TEST(KdePlasma, TheHigherOfTwoMatchesWins) {
    // The last window is on top and active but doesn't match, so the choice falls between the two
    // below it.
    FakePlasma plasma({"mixmp3 lower", "mixmp3 upper", "Text Editor"});
    KdeWindowSystem system(plasma.socket());
    EXPECT_EQ(system.title(FindAppWindow(system, "mixmp3")), "mixmp3 upper");
}

TEST(KdePlasma, AWindowThatNeverBecomesActiveGetsNoKeyAndNorDoesAnyOther) {
    FakePlasma plasma({"Stubborn mixmp3|refuses", "Text Editor"});
    // The search waits out its patience, a short one here: no key may go anywhere however long.
    KdeWindowSystem system(plasma.socket(), {}, std::chrono::milliseconds(200));
    EXPECT_EQ(closeOldApp(system, "mixmp3"), "Window Finded");
    EXPECT_EQ(plasma.log("key"), std::vector<std::string>{});
}

TEST(KdePlasma, IsSearchedWhereTheCompositorOffersItAndAGoneOneFindsNothing) {
    FakePlasma plasma({"Playlist - mixmp3", "Text Editor"});
    DesktopWindowSystem system(plasma.socket(), "");
    EXPECT_EQ(system.title(FindAppWindow(system, "mixmp3")), "Playlist - mixmp3");
    // The same system object searches again after the compositor has ended, so a lost compositor
    // must look like no match.
    plasma.stop();
    EXPECT_EQ(closeOldApp(system, "mixmp3"), "No Window Finded");
}

} // namespace
