// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11WindowSystem.h"

#include "system/AppCloser.h"
#include "tests/support/FakeCountdownView.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/system/x11/TestDisplay.h"
#include "tests/system/x11/TestWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::vector<std::string> EscapeOnce = {"press Escape", "release Escape"};

enum class Desktop { Openbox, NoWindowManager };

// One row of the window table. The locale comes last and has a default, so rows that do not depend
// on it leave it out.
struct WindowCase {
    const char* name;
    std::vector<WindowSpec> windowsInStartOrder; // the last one started is the highest
    std::string fragment;
    // An index into the start order, not the stacking order: with two windows, 1 is the upper one.
    // Empty means that no window may be found.
    std::optional<std::size_t> target;
    const char* locale = "C.UTF-8";
};

std::string repeated(char character, std::size_t count) {
    return std::string(count, character);
}

const WindowSpec Editor{"Text Editor"};

// In the row with long titles the upper window ends its "mixmp3" at character 200, past the cut at
// 199, and the lower one at exactly 199. The lower window, index 0, must win although it is
// searched second. Where the editor is listed last it starts on top and takes the focus under
// openbox, so the target has to be raised to pass.
const std::vector<WindowCase> WindowCases = {
    {"FragmentInOtherLetterCase", {{"Playlist - mixmp3 (paused)"}, Editor}, "MIXMP3", 0},
    {"HigherOfTwoMatchingWins", {{"MixMP3 lower"}, {"MixMP3 upper"}}, "mixmp3", 1},
    {"MinimisedIsRestored", {{"mixmp3 minimised", StartState::Iconic}, Editor}, "mixmp3", 0},
    {"MaximisedIsRestored", {{"mixmp3 maximised", StartState::Maximized}, Editor}, "mixmp3", 0},
    {"OnAnotherDesktop", {{"mixmp3 elsewhere", StartState::OnSecondDesktop}, Editor}, "mixmp3", 0},
    {"NeverShownIsShown", {{"mixmp3 withdrawn", StartState::Withdrawn}, Editor}, "mixmp3", 0},
    {"LongTitleMatchesOnlyBeforeTheCut",
     {{repeated('a', 193) + "mixmp3"}, {repeated('b', 194) + "mixmp3"}},
     "mixmp3",
     0},
    {"NonAsciiTitle", {{"Проигрыватель — пауза"}, Editor}, "ПРОИГРЫВАТЕЛЬ", 0},
    {"LegacyLatin1Name",
     {{"Lecteur Café Crème", StartState::Normal, TitleKind::Legacy}, Editor},
     "CRÈME",
     0},
    {"NoTitleHoldsTheFragment", {Editor}, "mixmp3", {}},
    {"TurkishUser", {{"My MIXMP3 Player"}, Editor}, "mixmp3", 0, "tr_TR.UTF-8"},
    {"AzerbaijaniUser", {{"My MIXMP3 Player"}, Editor}, "mixmp3", 0, "az_AZ.UTF-8"},
};

using WindowParam = std::tuple<Desktop, WindowCase>;

class WindowSearch : public testing::TestWithParam<WindowParam> {
protected:
    void SetUp() override {
        display = std::make_unique<TestDisplay>(desktop() == Desktop::Openbox);
    }

    Desktop desktop() const { return std::get<Desktop>(GetParam()); }
    const WindowCase& row() const { return std::get<WindowCase>(GetParam()); }

    // Starts the window and waits until it is in the state it asked for.
    void start(const WindowSpec& spec) {
        const auto log = logs.path() / ("window" + std::to_string(windows.size()) + ".log");
        const TestWindow& window =
            *windows.emplace_back(std::make_unique<TestWindow>(*display, log, spec));
        if (spec.state == StartState::Withdrawn)
            return;
        if (desktop() == Desktop::NoWindowManager) {
            ASSERT_TRUE(waitUntil([&] { return display->isViewable(window.id()); }));
            return;
        }
        if (spec.state == StartState::Iconic) {
            ASSERT_TRUE(waitUntil([&] { return display->wmState(window.id()) == 3; }));
            return;
        }
        // openbox gives new windows the focus
        ASSERT_TRUE(waitUntil([&] { return display->focus() == window.id(); }));
        if (spec.state == StartState::Maximized) {
            ASSERT_TRUE(waitUntil([&] { return maximized(window.id()); }));
        }
        if (spec.state == StartState::OnSecondDesktop) {
            display->moveToDesktop(window.id(), 1);
            ASSERT_TRUE(waitUntil([&] { return !display->isViewable(window.id()); }));
        }
    }

    bool maximized(WindowId window) const {
        // Maximised in one direction is enough to count, so a window restored only halfway still
        // fails the check for a normal state.
        return display->hasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_VERT") ||
               display->hasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // Shown in its normal state. Minimised and maximised are states that a window manager
    // keeps; without one there is only shown or not.
    bool shownNormally(WindowId window) const {
        if (!display->isViewable(window))
            return false;
        return desktop() == Desktop::NoWindowManager ||
               (display->wmState(window) == 1 && !maximized(window) &&
                !display->hasNetWmState(window, "_NET_WM_STATE_HIDDEN"));
    }

    TemporaryDirectory logs{"halvora-x11"};
    std::unique_ptr<TestDisplay> display;
    std::vector<std::unique_ptr<TestWindow>> windows;
};

TEST_P(WindowSearch, FindsShowsFocusesAndPressesEscapeOnceInTheMatchingWindow) {
    for (const WindowSpec& spec : row().windowsInStartOrder)
        ASSERT_NO_FATAL_FAILURE(start(spec));

    const ScopedLocale locale(row().locale);
    locale_t available = newlocale(LC_CTYPE_MASK, row().locale, nullptr);
    ASSERT_NE(available, nullptr) << row().locale << " is not compiled (LOCPATH)";
    freelocale(available);
    X11WindowSystem system(display->name());
    FakeCountdownView view;
    view.appEdit = row().fragment;
    OldAppCloser closer(view, system);
    const WindowId found = FindAppWindow(system, row().fragment);
    closer.CloseOldApp(row().fragment);

    if (row().target) {
        const WindowId target = windows.at(*row().target)->id();
        EXPECT_EQ(found, target) << "the client window, not its frame";
        EXPECT_EQ(view.timeLeftBoxCaption, "Window Finded");
        EXPECT_EQ(display->focus(), target) << "the focus has arrived before Escape";
        EXPECT_TRUE(waitUntil([&] { return shownNormally(target); }));
    } else {
        EXPECT_EQ(found, NoWindow);
        EXPECT_EQ(view.timeLeftBoxCaption, "No Window Finded");
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_TRUE(windows[i]->catchUp(*display, static_cast<long>(i)));
        EXPECT_EQ(windows[i]->keyEvents(),
                  row().target == i ? EscapeOnce : std::vector<std::string>{})
            << "window " << i;
    }
    EXPECT_FALSE(display->isEscapeDown()) << "Escape must not stay held down";
}

// Combine pairs both desktops with the 12 rows, giving 24 tests with names such as
// "Openbox_TurkishUser".
INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowSearch,
    testing::Combine(testing::Values(Desktop::Openbox, Desktop::NoWindowManager),
                     testing::ValuesIn(WindowCases)),
    [](const testing::TestParamInfo<WindowParam>& info) {
        const char* desktop =
            std::get<Desktop>(info.param) == Desktop::Openbox ? "Openbox" : "NoWindowManager";
        return std::string(desktop) + "_" + std::get<WindowCase>(info.param).name;
    });

using FocusParam = std::tuple<Desktop, FocusWay>;

// Covers windows that match the search but refuse the focus or destroy themselves on getting it.
class FocusNotTaken : public testing::TestWithParam<FocusParam> {};

// A key pressed into a window that has not taken the focus lands in the window that had it: here
// an editor, which may hold unsaved work.
TEST_P(FocusNotTaken, TheWindowFocusedBeforeNeverReceivesAKey) {
    const auto [desktop, focusWay] = GetParam();
    TestDisplay display(desktop == Desktop::Openbox);
    TemporaryDirectory logs{"halvora-x11"};
    // started minimised, so that openbox does not focus it when it maps
    const TestWindow found(
        display, logs.path() / "found.log",
        WindowSpec{"My MIXMP3 Player", StartState::Iconic, TitleKind::Net, focusWay});
    const TestWindow editor(display, logs.path() / "editor.log", Editor);
    if (desktop == Desktop::NoWindowManager)
        display.giveFocus(editor.id());
    // Without a window manager the focus of a destroyed window falls back to the window under the
    // pointer: the editor, once the found window has gone.
    if (focusWay == FocusWay::DestroysItself)
        display.movePointer(200, 200);
    ASSERT_TRUE(waitUntil([&] { return display.focus() == editor.id(); }));

    // The found window never keeps the focus, so that the closer waits out its patience: a short
    // one here, as the key must stay out of the editor however long the wait.
    X11WindowSystem system(display.name(), std::chrono::milliseconds(200));
    FakeCountdownView view;
    view.appEdit = "mixmp3";
    OldAppCloser closer(view, system);
    const StderrCapture standardError;
    closer.CloseOldApp("mixmp3");

    EXPECT_EQ(view.timeLeftBoxCaption, "Window Finded");
    ASSERT_TRUE(editor.catchUp(display, 1));
    EXPECT_EQ(editor.keyEvents(), std::vector<std::string>{});
    EXPECT_FALSE(display.isEscapeDown()) << "Escape must not stay held down";
    const bool reported = standardError.text().find(
                              "halvora: Escape was not pressed: the window \"My MIXMP3 "
                              "Player\" did not take the keyboard focus\n") != std::string::npos;
    if (focusWay == FocusWay::Refuses) {
        ASSERT_TRUE(found.catchUp(display, 2));
        EXPECT_NE(found.keyEvents() == EscapeOnce, reported)
            << "Escape either reached the found window or standard error says it was not pressed";
        if (desktop == Desktop::Openbox) {
            EXPECT_TRUE(reported) << "openbox never focuses a window that takes no input";
        }
    } else {
        EXPECT_TRUE(waitUntil([&] {
            const std::vector<std::string> lines = found.logLines();
            return std::find(lines.begin(), lines.end(), "destroyed") != lines.end();
        })) << "the found window got the focus";
        // The closer can see the focus on the found window before that window has read its focus
        // event and gone: the key is then pressed into the window it named, which reads it only if
        // it came before the window went (a key after that is lost, the editor above shows it
        // went nowhere else). What standard error says was not pressed reached nothing.
        EXPECT_FALSE(reported && !found.keyEvents().empty())
            << "standard error says Escape was not pressed, but the found window read it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FocusNotTaken,
    testing::Combine(testing::Values(Desktop::Openbox, Desktop::NoWindowManager),
                     testing::Values(FocusWay::Refuses, FocusWay::DestroysItself)),
    [](const testing::TestParamInfo<FocusParam>& info) {
        const char* desktop =
            std::get<Desktop>(info.param) == Desktop::Openbox ? "Openbox" : "NoWindowManager";
        const char* way =
            std::get<FocusWay>(info.param) == FocusWay::Refuses ? "Refuses" : "DestroysItself";
        return std::string(desktop) + "_" + way;
    });

// Windows come and go while the program runs. One that has gone gives no title and harms
// nothing, and the next search finds the windows that are there.
TEST(VanishedWindow, GivesNoTitleAndTheNextSearchFindsTheOthers) {
    TestDisplay display(true);
    TemporaryDirectory logs{"halvora-x11"};
    const TestWindow kept(display, logs.path() / "kept.log", WindowSpec{"mixmp3 kept"});
    auto gone =
        std::make_unique<TestWindow>(display, logs.path() / "gone.log", WindowSpec{"mixmp3 gone"});
    const WindowId goneId = gone->id();
    ASSERT_TRUE(waitUntil([&] { return display.focus() == goneId; }));

    X11WindowSystem system(display.name());
    ASSERT_EQ(FindAppWindow(system, "mixmp3"), goneId) << "the higher one, while it is there";
    gone.reset();
    ASSERT_TRUE(waitUntil([&] { return !display.isViewable(goneId); }));

    EXPECT_EQ(FindAppWindow(system, "mixmp3"), kept.id());
    EXPECT_EQ(system.title(goneId), "");
}

// A search remembers each client's frame for the next: a window opened in between is still found
// inside its own frame, above the ones found before.
TEST(NewWindow, IsFoundOnTopByTheNextSearch) {
    TestDisplay display(true);
    TemporaryDirectory logs{"halvora-x11"};
    const TestWindow first(display, logs.path() / "first.log", WindowSpec{"mixmp3 first"});
    ASSERT_TRUE(waitUntil([&] { return display.focus() == first.id(); }));
    X11WindowSystem system(display.name());
    ASSERT_EQ(FindAppWindow(system, "mixmp3"), first.id());

    const TestWindow second(display, logs.path() / "second.log", WindowSpec{"mixmp3 second"});
    ASSERT_TRUE(waitUntil([&] { return display.focus() == second.id(); }));
    EXPECT_EQ(FindAppWindow(system, "mixmp3"), second.id());
    EXPECT_EQ(system.title(second.id()), "mixmp3 second");
    EXPECT_EQ(FindAppWindow(system, "first"), first.id());
}

// Every search reads the titles as they are then, those of the windows the last one found too: a
// window renamed since is found by its new name, and one that has given up its _NET_WM_NAME by its
// WM_NAME.
struct RenameCase {
    const char* name;
    std::optional<std::string> netTitle; // none: removed
    std::string titleThen;
};

class RenamedWindow : public testing::TestWithParam<RenameCase> {};

TEST_P(RenamedWindow, IsFoundByTheTitleItHasNow) {
    TestDisplay display(true);
    TemporaryDirectory logs{"halvora-x11"};
    const TestWindow window(display, logs.path() / "window.log", WindowSpec{"mixmp3 before"});
    ASSERT_TRUE(waitUntil([&] { return display.focus() == window.id(); }));
    X11WindowSystem system(display.name());
    ASSERT_EQ(FindAppWindow(system, "mixmp3 before"), window.id());

    display.setNetTitle(window.id(), GetParam().netTitle);
    EXPECT_EQ(FindAppWindow(system, GetParam().titleThen), window.id());
    EXPECT_EQ(system.title(window.id()), GetParam().titleThen);
    EXPECT_EQ(FindAppWindow(system, "mixmp3 before"), NoWindow);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenamedWindow,
                         testing::Values(RenameCase{"NewNetName", "mixmp3 after", "mixmp3 after"},
                                         // the test window's WM_NAME
                                         RenameCase{"NetNameRemoved", std::nullopt, "untitled"}),
                         [](const testing::TestParamInfo<RenameCase>& info) {
                             return std::string(info.param.name);
                         });

// An X authority file holding one random cookie: a server started with it refuses every client
// that does not present the cookie, as ours does not.
std::filesystem::path writeCookie(const std::filesystem::path& directory) {
    // Each field is its length in two bytes, high byte first, followed by its bytes: "localhost"
    // has 9 and starts with 00 09, the protocol name has 18 and starts with 00 12.
    const auto field = [](const std::string& bytes) {
        return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size())} +
               bytes;
    };
    // The server is refused to us because this value is random and is never handed to the code
    // under test.
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i)
        cookie += static_cast<char>(random());
    const std::filesystem::path path = directory / "server.auth";
    // The explicit length of 2 keeps the zero byte, at which a plain C string would stop. The
    // stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        << std::string("\x01\x00", 2) // FamilyLocal
        << field("localhost") << field("") << field("MIT-MAGIC-COOKIE-1") << field(cookie);
    return path;
}

// Two ways to be without a display: none is named at all, or a running server turns the client
// away.
enum class NoDisplay { Unset, Refused };

class WithoutDisplay : public testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutDisplay, NoWindowIsFoundAndTheCaptionSaysSo) {
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "the tests never reach the session's display";
    TemporaryDirectory directory{"halvora-x11"};
    std::unique_ptr<XvfbServer> server;
    std::string name;
    if (GetParam() == NoDisplay::Refused) {
        server = std::make_unique<XvfbServer>(
            std::vector<std::string>{"-auth", writeCookie(directory.path()).string()});
        name = server->name();
    }
    X11WindowSystem system(name);
    FakeCountdownView view;
    view.appEdit = "e";
    OldAppCloser closer(view, system);
    EXPECT_EQ(FindAppWindow(system, "e"), NoWindow);
    closer.CloseOldApp("e");
    EXPECT_EQ(view.timeLeftBoxCaption, "No Window Finded");
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutDisplay,
                         testing::Values(NoDisplay::Unset, NoDisplay::Refused),
                         [](const testing::TestParamInfo<NoDisplay>& info) {
                             // Spelled out by hand because GoogleTest would otherwise number the
                             // two cases.
                             return info.param == NoDisplay::Unset ? "DisplayUnset"
                                                                   : "ServerRefusesConnection";
                         });

} // namespace
