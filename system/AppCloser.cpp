#include "system/AppCloser.h"

#include "system/ExpiryLog.h"
#include "system/TitleMatch.h"

namespace {

// A title is read into a buffer of 200 characters with its terminating zero.
constexpr std::size_t TitleCharacters = 199;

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
    m_windows.bringToFront(window);
    m_windows.pressEscape();
}
