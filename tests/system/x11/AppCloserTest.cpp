// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/AppCloser.h"

#include "tests/support/FakeCountdownView.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/StderrCapture.h"
#include "tests/system/x11/FakeWindowSystem.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The count is in copies of the text, not bytes: 193 copies of "é" are 193 characters but 386
// bytes in UTF-8. A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// One row of the search table. The locale is part of the row because letter case folds differently
// from one locale to another.
struct SearchCase {
    const char* name;
    const char* locale;
    std::vector<std::string> titlesTopFirst;
    std::string fragment;
    // Empty means that the search must return NoWindow. Position 0 is a real match on the top
    // window, so the test asks whether there is a value and does not compare with zero.
    std::optional<std::size_t> found; // position in the stack
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages;
// without it a failing row would show as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class FindAppWindowRules : public testing::TestWithParam<SearchCase> {};

TEST_P(FindAppWindowRules, FindTheFirstWindowFromTheTopWhoseTitleHoldsTheFragment) {
    const SearchCase& c = GetParam();
    const ScopedLocale locale(c.locale);
    // newlocale returns null for a locale that is not installed. Probing for it here makes a
    // missing locale fail under its own name instead of as a puzzling mismatch in the folding
    // rows.
    locale_t available = newlocale(LC_CTYPE_MASK, c.locale, nullptr);
    ASSERT_NE(available, nullptr) << c.locale << " is not compiled (LOCPATH)";
    freelocale(available);

    FakeWindowSystem windows(c.titlesTopFirst);
    const WindowId found = FindAppWindow(windows, c.fragment);
    // Position 1, for example, becomes id 0x2a00011, so a search that returned a position instead
    // of an id would fail.
    EXPECT_EQ(found, c.found ? FakeWindowSystem::idOf(*c.found) : NoWindow);
    // The fake counts a search in a separate counter, so this list stays empty unless a window was
    // shown, raised or sent a key.
    EXPECT_TRUE(windows.calls.empty()) << "the search only looks";
}

const std::string Fragment = "mixmp3";

// The long titles pin the cut at 199 characters: 193 letters and the 6 of "mixmp3" end at 199 and
// match, while 194 and 6 end at 200 and do not, so the second window wins. With "é" as filler the
// same 199 characters take 392 bytes and still match. The byte a4 is the second half of "ä" (c3
// a4) and must not match inside it. A lone e9 is not valid UTF-8, so it differs from "é" (c3 a9)
// and finds the second title.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAppWindowRules,
    testing::Values(
        SearchCase{"FragmentInCapitalsAnywhereInTheTitle",
                   "C.UTF-8",
                   {"notes.txt", "playlist: mixmp3 (paused)"},
                   "MIXMP3",
                   1},
        SearchCase{"TitleInCapitals", "C.UTF-8", {"MIXMP3 PLAYER"}, Fragment, 0},
        SearchCase{"FirstMatchFromTheTopWins",
                   "C.UTF-8",
                   {"editor", "mixmp3 one", "mixmp3 two"},
                   Fragment,
                   1},
        SearchCase{"EmptyTitleIsPassedOver", "C.UTF-8", {"", "mixmp3"}, Fragment, 1},
        SearchCase{"NoTitleHoldsTheFragment", "C.UTF-8", {"editor", "terminal"}, Fragment, {}},
        SearchCase{"EmptyFragmentFindsNothing", "C.UTF-8", {"mixmp3"}, "", {}},
        SearchCase{"FragmentEndingAtCharacter199",
                   "C.UTF-8",
                   {repeated("a", 193) + "mixmp3"},
                   Fragment,
                   0},
        SearchCase{"FragmentCrossingCharacter199",
                   "C.UTF-8",
                   {repeated("a", 194) + "mixmp3", "mixmp3"},
                   Fragment,
                   1},
        SearchCase{
            "CutCountsCharactersNotBytes", "C.UTF-8", {repeated("é", 193) + "mixmp3"}, Fragment, 0},
        SearchCase{"CharacterAtTheCutStaysWhole", "C.UTF-8", {repeated("a", 198) + "é"}, "É", 0},
        SearchCase{"PartOfACharacterNeverMatches", "C.UTF-8", {"Zoë äpfel"}, "\xa4", {}},
        SearchCase{"CyrillicWithoutRegardToCase", "C.UTF-8", {"ПРОИГРЫВАТЕЛЬ"}, "проигрыватель", 0},
        SearchCase{"NonUtf8LocaleFallsBackToUtf8Rules", "C", {"CAFÉ ПЛЕЕР"}, "café плеер", 0},
        // I is i in every locale; every other letter folds by the locale's rules
        SearchCase{"TurkishCapitalI", "tr_TR.UTF-8", {"My MIXMP3 Player"}, Fragment, 0},
        SearchCase{"AzerbaijaniCapitalI", "az_AZ.UTF-8", {"My MIXMP3 Player"}, Fragment, 0},
        SearchCase{"TurkishFragmentInCapitals", "tr_TR.UTF-8", {"my mixmp3 player"}, "MIXMP3", 0},
        SearchCase{"TurkishDottedCapitalI", "tr_TR.UTF-8", {"İSTANBUL RADYOSU"}, "istanbul", 0},
        SearchCase{"TurkishLetters", "tr_TR.UTF-8", {"ŞARKI ÇALAR: ĞÜÖ"}, "şarki çalar: ğüö", 0},
        SearchCase{"AzerbaijaniSchwa", "az_AZ.UTF-8", {"MƏNİM PLEYERİM"}, "mənim pleyerim", 0},
        SearchCase{"DotlessIIsALetterOfItsOwn", "tr_TR.UTF-8", {"KAPALI", "kapalı"}, "kapalı", 1},
        SearchCase{
            "InvalidBytesHideNothingAfterThem", "C.UTF-8", {"\xf0\x9fmixmp3\xe2\x82"}, Fragment, 0},
        SearchCase{"InvalidByteMatchesOnlyItself", "C.UTF-8", {"café", "caf\xe9"}, "CAF\xe9", 1}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The closer is built from the view and the windows, and members are initialised in the order of
// declaration, so it has to stay last.
class CloseOldApp : public testing::Test {
protected:
    FakeCountdownView view;
    FakeWindowSystem windows{{"editor", "Mixmp3 - playing", "mixmp3 - second"}};
    OldAppCloser closer{view, windows};
};

TEST_F(CloseOldApp, ShowsFocusesAndPressesEscapeInTheWindowOfAppEditsText) {
    view.appEdit = "MIXMP3";
    // The argument "editor" would match the window at position 0, while the view's text matches at
    // positions 1 and 2. Calls on window 1 therefore prove both which text was used and that the
    // higher match won.
    closer.CloseOldApp("editor");
    EXPECT_EQ(view.timeLeftBoxCaption, "Window Finded");
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"showNormal 1", "bringToFront 1", "pressEscape 1"}))
        << "AppEdit's text is searched, not the argument";
}

// The two flags are what the fake answers when it is asked to raise the window and to press the
// key; calls lists what must have been asked of it by then.
struct FocusCase {
    const char* name;
    bool takesFocus;
    bool keepsFocus;
    std::vector<std::string> calls;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseOldAppWithoutFocus : public testing::TestWithParam<FocusCase> {};

// A key pressed into a window without the focus lands in whichever window has it.
TEST_P(CloseOldAppWithoutFocus, PressesNothingMoreAndSaysSoOnOneLine) {
    FakeCountdownView view;
    view.appEdit = "mixmp3";
    FakeWindowSystem windows({"editor", "Mixmp3\n\x1b[2J playing"});
    windows.takesFocus = GetParam().takesFocus;
    windows.keepsFocus = GetParam().keepsFocus;
    OldAppCloser closer(view, windows);
    const StderrCapture standardError;
    closer.CloseOldApp("mixmp3");
    EXPECT_EQ(view.timeLeftBoxCaption, "Window Finded");
    EXPECT_EQ(windows.calls, GetParam().calls);
    EXPECT_EQ(standardError.text(),
              "halvora: Escape was not pressed: the window \"Mixmp3\\n\\x1b[2J playing\" did not "
              "take the keyboard focus\n");
}

// In the first row the raise fails, so no key press may be tried. In the second the press is tried
// and recorded, but the fake answers that the focus was gone, and the same message must follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseOldAppWithoutFocus,
    testing::Values(FocusCase{"NeverGetsIt", false, true, {"showNormal 1", "bringToFront 1"}},
                    FocusCase{"LosesItBeforeTheKey",
                              true,
                              false,
                              {"showNormal 1", "bringToFront 1", "pressEscape 1"}}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// A title of 16 MiB makes a line of a readable length, not 16 MiB on standard error.
TEST(EscapeNotPressed, ShowsTheStartOfAHugeTitle) {
    FakeCountdownView view;
    view.appEdit = "mixmp3";
    const std::string title = "mixmp3 " + std::string(16 << 20, 'x');
    FakeWindowSystem windows({title});
    windows.takesFocus = false;
    OldAppCloser closer(view, windows);
    const StderrCapture standardError;
    closer.CloseOldApp("mixmp3");
    EXPECT_EQ(standardError.text(), "halvora: Escape was not pressed: the window \"mixmp3 " +
                                        std::string(73, 'x') +
                                        "…\" did not take the keyboard focus\n");
}

TEST_F(CloseOldApp, SaysSoWhenNoWindowHoldsTheText) {
    view.appEdit = "winamp";
    closer.CloseOldApp("winamp");
    // The fake counts requests for the top window, so 1 means that the stack was walked from the
    // top once.
    EXPECT_EQ(windows.searches, 1);
    EXPECT_EQ(view.timeLeftBoxCaption, "No Window Finded");
    EXPECT_TRUE(windows.calls.empty());
}

// Either an unticked box or an empty text is enough to switch the closing off; each row sets just
// one of them.
struct SwitchedOffCase {
    const char* name;
    bool checked;
    std::string text;
};

void PrintTo(const SwitchedOffCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseOldAppSwitchedOff : public testing::TestWithParam<SwitchedOffCase> {};

TEST_P(CloseOldAppSwitchedOff, SearchesNothingAndLeavesTheCaption) {
    FakeCountdownView view;
    view.oldAppChecked = GetParam().checked;
    view.appEdit = GetParam().text;
    // This window would match the argument and the first row's text, so a search that ran by
    // mistake would leave traces.
    FakeWindowSystem windows({"mixmp3"});
    OldAppCloser closer(view, windows);
    closer.CloseOldApp("mixmp3");
    EXPECT_EQ(windows.searches, 0);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(view.timeLeftBoxCaption, "Time Left");
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseOldAppSwitchedOff,
                         testing::Values(SwitchedOffCase{"Unticked", false, "mixmp3"},
                                         SwitchedOffCase{"EmptyAppEdit", true, ""}),
                         [](const testing::TestParamInfo<SwitchedOffCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
