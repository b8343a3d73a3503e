#include "system/AppCloser.h"

#include "FakeWindowSystem.h"
#include "support/FakeCountdownView.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// The user's locale for the duration of a test, through the environment the search reads it from.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        if (const char* previous = std::getenv("LC_ALL"))
            m_previous = previous;
        setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (m_previous)
            setenv("LC_ALL", m_previous->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::optional<std::string> m_previous;
};

struct SearchCase {
    const char* name;
    const char* locale;
    std::vector<std::string> titlesTopFirst;
    std::string fragment;
    std::optional<std::size_t> found; // position in the stack
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class FindAppWindowRules : public testing::TestWithParam<SearchCase> {};

TEST_P(FindAppWindowRules, FindTheFirstWindowFromTheTopWhoseTitleHoldsTheFragment) {
    const SearchCase& c = GetParam();
    const ScopedLocale locale(c.locale);
    locale_t available = newlocale(LC_CTYPE_MASK, c.locale, nullptr);
    ASSERT_NE(available, nullptr) << c.locale << " is not compiled (LOCPATH)";
    freelocale(available);

    FakeWindowSystem windows(c.titlesTopFirst);
    const WindowId found = FindAppWindow(windows, c.fragment);
    EXPECT_EQ(found, c.found ? FakeWindowSystem::idOf(*c.found) : NoWindow);
    EXPECT_TRUE(windows.calls.empty()) << "the search only looks";
}

const std::string Fragment = "mixmp3";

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
        SearchCase{"UserLocaleRulesTurkishDotlessI", "tr_TR.UTF-8", {"KAPALI"}, "kapalı", 0},
        SearchCase{
            "InvalidBytesHideNothingAfterThem", "C.UTF-8", {"\xf0\x9fmixmp3\xe2\x82"}, Fragment, 0},
        SearchCase{"InvalidByteMatchesOnlyItself", "C.UTF-8", {"café", "caf\xe9"}, "CAF\xe9", 1}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

class CloseOldApp : public testing::Test {
protected:
    FakeCountdownView view;
    FakeWindowSystem windows{{"editor", "Mixmp3 - playing", "mixmp3 - second"}};
    OldAppCloser closer{view, windows};
};

TEST_F(CloseOldApp, ShowsFocusesAndPressesEscapeInTheWindowOfAppEditsText) {
    view.appEdit = "MIXMP3";
    closer.CloseOldApp("editor");
    EXPECT_EQ(view.timeLeftBoxCaption, "Window Finded");
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"showNormal 1", "bringToFront 1", "pressEscape"}))
        << "AppEdit's text is searched, not the argument";
}

TEST_F(CloseOldApp, SaysSoWhenNoWindowHoldsTheText) {
    view.appEdit = "winamp";
    closer.CloseOldApp("winamp");
    EXPECT_EQ(windows.searches, 1);
    EXPECT_EQ(view.timeLeftBoxCaption, "No Window Finded");
    EXPECT_TRUE(windows.calls.empty());
}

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
