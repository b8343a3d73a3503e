// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/WlrWindowSystem.h"

#include "system/AppCloser.h"
#include "system/DesktopWindowSystem.h"
#include "tests/support/CloseOldApp.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/system/wayland/HeadlessSway.h"
#include "tests/system/wayland/TestClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sched.h>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Compared with a window's whole key log, so a repeated press or a missing release fails as well.
const std::vector<std::string> EscapeOnce = {"press Escape", "release Escape"};
const std::vector<std::string> NoKeys = {};

// How the matching window stands when the search comes.
enum class Situation {
    Behind,         // another window, opened after it, has the focus
    InScratchpad,   // hidden in sway's scratchpad (sway has no minimising)
    UnderFullscreen // a full-screen window on its workspace keeps the focus: sway refuses
};

struct SearchCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    Situation situation;
};

void PrintTo(const SearchCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<SearchCase> SearchCases = {
    {"BehindAnotherWindow", Situation::Behind},
    {"InTheScratchpad", Situation::InScratchpad},
    {"RefusedUnderAFullscreenWindow", Situation::UnderFullscreen},
};

using SearchParam = std::tuple<ClientKind, SearchCase>;

class Search : public testing::Test {
protected:
    TestClient& open(ClientKind kind, const std::string& title) {
        // Numbered by the windows opened so far: window0.log, then window1.log. Two windows with
        // one title still get separate logs.
        const auto log = logs.path() / ("window" + std::to_string(windows.size()) + ".log");
        // The vector holds pointers, so the returned reference stays valid when later windows make
        // it grow. Clearing the vector ends it.
        return *windows.emplace_back(std::make_unique<TestClient>(sway, kind, log, title));
    }

    bool visible(const std::string& title) const {
        // sway's tree lists the name and then, a few lines on, whether it is visible
        const std::string tree = sway.tree();
        // The quotes make this an exact match of the whole title. A title that isn't in the tree
        // counts as not visible.
        const auto name = tree.find("\"name\": \"" + title + "\"");
        if (name == std::string::npos)
            return false;
        const auto state = tree.find("\"visible\": ", name);
        // The searched key with its colon and space is 11 characters long, so the value starts at
        // state + 11.
        return state != std::string::npos && tree.compare(state + 11, 4, "true") == 0;
    }

    HeadlessSway sway;
    TemporaryDirectory logs{"halvora-wayland"};
    std::vector<std::unique_ptr<TestClient>> windows;
};

class MatchingWindow : public Search, public testing::WithParamInterface<SearchParam> {};

TEST_P(MatchingWindow, GetsTheFocusAndOneEscapeOnlyWhenTheCompositorActivatesIt) {
    const auto [kind, row] = GetParam();
    TestClient& target = open(kind, "Playlist - mixmp3 (paused)");
    TestClient& editor = open(ClientKind::Native, "Text Editor");
    if (row.situation == Situation::InScratchpad) {
        ASSERT_TRUE(sway.command("[title=\"mixmp3\"] move scratchpad"));
        ASSERT_TRUE(waitUntil([&] { return !visible("Playlist - mixmp3 (paused)"); }));
    }
    if (row.situation == Situation::UnderFullscreen) {
        ASSERT_TRUE(sway.command("[title=\"Text Editor\"] fullscreen enable"));
    }

    // Refused, the window never becomes active, and the search waits out its patience: a short one
    // there, as no key may reach the editor however long the wait. A window that is activated
    // gets the program's own.
    WlrWindowSystem system(sway.socket(), sway.x11Display(),
                           row.situation == Situation::UnderFullscreen
                               ? std::chrono::milliseconds(200)
                               : WlrWindowSystem::defaultFocusWait);
    EXPECT_EQ(closeOldApp(system, "MIXMP3"), "Window Finded");

    ASSERT_TRUE(editor.catchUp());
    ASSERT_TRUE(target.catchUp());
    EXPECT_EQ(editor.keyEvents(), NoKeys) << "no key ever goes to another window";
    if (row.situation == Situation::UnderFullscreen) {
        EXPECT_TRUE(editor.hasFocus());
        EXPECT_EQ(target.keyEvents(), NoKeys);
        return;
    }
    EXPECT_TRUE(visible("Playlist - mixmp3 (paused)"));
    // An XWayland window hears of the focus and the keys through XWayland, a moment later.
    EXPECT_TRUE(waitUntil([&] { return target.hasFocus(); }));
    waitUntil([&] { return target.keyEvents().size() >= EscapeOnce.size(); });
    EXPECT_EQ(target.keyEvents(), EscapeOnce);
}

// Two kinds of window times three situations give six tests.
INSTANTIATE_TEST_SUITE_P(Cases, MatchingWindow,
                         testing::Combine(testing::Values(ClientKind::Native, ClientKind::XWayland),
                                          testing::ValuesIn(SearchCases)),
                         [](const testing::TestParamInfo<SearchParam>& info) {
                             const char* kind =
                                 std::get<ClientKind>(info.param) == ClientKind::Native
                                     ? "Native"
                                     : "XWayland";
                             // Gives names such as Native_BehindAnotherWindow and
                             // XWayland_InTheScratchpad.
                             return std::string(kind) + "_" + std::get<SearchCase>(info.param).name;
                         });

// This process, and the compositor, XWayland and the windows that it starts afterwards, share one
// processor with three busy loops, as on a loaded machine: XWayland then gives an X window the
// input focus a good while after the compositor has reported it active.
class OneBusyProcessor {
public:
    OneBusyProcessor() {
        sched_getaffinity(0, sizeof m_allowed, &m_allowed);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
        for (int loop = 0; loop < 3; ++loop)
            m_loops.emplace_back([this] {
                while (!m_done.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~OneBusyProcessor() {
        m_done = true;
        for (std::thread& loop : m_loops)
            loop.join();
        sched_setaffinity(0, sizeof m_allowed, &m_allowed);
    }
    OneBusyProcessor(const OneBusyProcessor&) = delete;
    OneBusyProcessor& operator=(const OneBusyProcessor&) = delete;

private:
    cpu_set_t m_allowed{};
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_loops;
};

// The busy processor first, so that sway and its windows run on it too.
class OnABusyMachine : public OneBusyProcessor, public Search {};

TEST_F(OnABusyMachine, AnXWaylandWindowGetsItsEscapeOnceXWaylandHasGivenItTheFocus) {
    // A few rounds, each with windows of its own: the late focus comes often, not always.
    for (int round = 1; round <= 5; ++round) {
        const std::string title = "Playlist - mixmp3 (round " + std::to_string(round) + ")";
        SCOPED_TRACE(title);
        TestClient& target = open(ClientKind::XWayland, title);
        TestClient& editor = open(ClientKind::Native, "Text Editor");
        WlrWindowSystem system(sway.socket(), sway.x11Display());
        EXPECT_EQ(closeOldApp(system, title), "Window Finded");
        waitUntil([&] { return target.keyEvents().size() >= EscapeOnce.size(); });
        EXPECT_EQ(target.keyEvents(), EscapeOnce);
        ASSERT_TRUE(editor.catchUp());
        EXPECT_EQ(editor.keyEvents(), NoKeys);
        windows.clear();
    }
}

using Order = Search;

// Without a stacking order: the activated window first, then the most recently created.
TEST_F(Order, TheActivatedWindowWinsThenTheNewest) {
    open(ClientKind::Native, "mixmp3 older");
    open(ClientKind::Native, "mixmp3 newer");
    open(ClientKind::Native, "Text Editor");
    WlrWindowSystem system(sway.socket(), sway.x11Display());
    EXPECT_EQ(system.title(FindAppWindow(system, "mixmp3")), "mixmp3 newer");

    ASSERT_TRUE(sway.command("[title=\"mixmp3 older\"] focus"));
    ASSERT_TRUE(waitUntil([&] { return windows[0]->hasFocus(); }));
    EXPECT_EQ(system.title(FindAppWindow(system, "mixmp3")), "mixmp3 older");
}

using NoMatch = Search;

TEST_F(NoMatch, SaysNoWindowFindedAndPressesNothing) {
    TestClient& editor = open(ClientKind::Native, "Text Editor");
    WlrWindowSystem system(sway.socket(), sway.x11Display());
    EXPECT_EQ(closeOldApp(system, "mixmp3"), "No Window Finded");
    ASSERT_TRUE(editor.catchUp());
    EXPECT_EQ(editor.keyEvents(), NoKeys);
}

using CompositorGone = Search;

TEST_F(CompositorGone, TheNextSearchFindsNoWindowAndNothingBreaks) {
    open(ClientKind::Native, "mixmp3");
    DesktopWindowSystem system(sway.socket(), "");
    ASSERT_EQ(system.title(FindAppWindow(system, "mixmp3")), "mixmp3");
    // The client ends before its compositor does, while the system object stays connected through
    // both steps.
    windows.clear();
    sway.stop();
    // Searches twice with the object that had found the window before: once directly, once through
    // the whole close.
    EXPECT_EQ(FindAppWindow(system, "mixmp3"), NoWindow);
    EXPECT_EQ(closeOldApp(system, "mixmp3"), "No Window Finded");
}

using Choice = Search;

// The X11 search sees XWayland windows only; the compositor's list has the native ones too.
TEST_F(Choice, TheCompositorIsSearchedWhenItOffersTheProtocolsElseTheXDisplay) {
    // Both titles contain "mixmp3" but only this one has "native", so that fragment shows which of
    // the two lists was searched.
    open(ClientKind::Native, "native mixmp3");
    open(ClientKind::XWayland, "xwayland mixmp3");
    DesktopWindowSystem throughTheCompositor(sway.socket(), sway.x11Display());
    EXPECT_EQ(throughTheCompositor.title(FindAppWindow(throughTheCompositor, "native")),
              "native mixmp3");
    DesktopWindowSystem noCompositor("", sway.x11Display());
    EXPECT_EQ(FindAppWindow(noCompositor, "native"), NoWindow);
    // The fragment fits both windows, and the X11 search returns the one it can see.
    EXPECT_EQ(noCompositor.title(FindAppWindow(noCompositor, "mixmp3")), "xwayland mixmp3");
}

// The Wayland module as an installation may leave it: gone, or a file that is no shared object.
struct ModuleCase {
    const char* name;
    const char* contents; // nullptr for no file at all
};

void PrintTo(const ModuleCase& row, std::ostream* out) {
    *out << row.name;
}

class UnusableModule : public Search, public testing::WithParamInterface<ModuleCase> {};

// As where the compositor offers neither protocol: the X display is searched, which has only
// XWayland's windows, and one line says why.
TEST_P(UnusableModule, LeavesTheXWaylandWindowsToSearchAndOneLineSaysWhy) {
    open(ClientKind::Native, "native mixmp3");
    open(ClientKind::XWayland, "xwayland mixmp3");
    const std::string module = logs.path() / "halvora-wayland.so";
    if (GetParam().contents != nullptr)
        std::ofstream(module) << GetParam().contents;
    const StderrCapture standardError;
    DesktopWindowSystem system(sway.socket(), sway.x11Display(), module);
    EXPECT_EQ(FindAppWindow(system, "native"), NoWindow);
    EXPECT_EQ(system.title(FindAppWindow(system, "mixmp3")), "xwayland mixmp3");
    const std::string said = standardError.text();
    EXPECT_EQ(said.rfind("halvora: only windows under XWayland can be searched: " + module, 0), 0u)
        << said;
    EXPECT_EQ(said.find("…"), std::string::npos) << "the reason is whole: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableModule,
                         testing::Values(ModuleCase{"Missing", nullptr},
                                         ModuleCase{"NoSharedObject", "not a module\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
