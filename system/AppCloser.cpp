// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/AppCloser.h"

#include "core/EchoedText.h"
#include "system/ExpiryLog.h"
#include "system/TitleMatch.h"

#include <cstdio>

namespace {

// A title is read into a buffer of 200 characters with its terminating zero.
constexpr std::size_t TitleCharacters = 199;

// One short line, whatever the window put into its title.
void reportEscapeNotPressed(const std::string& title) {
    std::fprintf(stderr,
                 "halvora: Escape was not pressed: the window \"%s\" did not take the keyboard "
                 "focus\n",
                 echoedText(title).c_str());
    std::fflush(stderr);
}

} // namespace

WindowId FindAppWindow(WindowSystem& windows, const std::string& fragment) {
    const TitleMatch match(fragment);
    for (WindowId window = windows.topWindow(); window != NoWindow;
         window = windows.nextWindow(window)) {
        const std::string title = windows.title(window);
        if (title.empty())
            continue;
        if (match.position(title, TitleCharacters) > 0)
            return window;
    }
    return NoWindow;
}

OldAppCloser::OldAppCloser(CountdownView& view, WindowSystem& windows)
    : m_view(view)
    , m_windows(windows) {}

void OldAppCloser::prepareForExpiry() {
    m_windows.readAhead();
}

// The fragment passed in is not used: AppEdit's text is read afresh.
void OldAppCloser::CloseOldApp(const std::string&) {
    if (!m_view.closeOldAppChecked() || m_view.appEditText().empty())
        return;
    logExpiryStep("search-begin");
    const WindowId window = FindAppWindow(m_windows, m_view.appEditText());
    logExpiryStep("search-end");
    if (window == NoWindow) {
        m_view.setTimeLeftBoxCaption("No Window Finded");
        return;
    }
    m_view.setTimeLeftBoxCaption("Window Finded");
    m_windows.showNormal(window);
    // A key pressed while the window lacks the focus would land in whichever window has it, such
    // as an editor holding unsaved work.
    if (!m_windows.bringToFront(window) || !m_windows.pressEscape(window))
        reportEscapeNotPressed(m_windows.title(window));
}
