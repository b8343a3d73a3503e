// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/CompositorWindowSystem.h"

#include "system/SearchOrder.h"
#include "system/wayland/XWaylandWindows.h"

namespace {

using std::chrono::milliseconds;

} // namespace

// Id 3 is toplevels[2]; NoWindow is refused before the subtraction. A window that has gone keeps
// its place, so the other ids still match theirs, and a lost connection makes every id give
// nullptr.
CompositorWindowSystem::Toplevel* CompositorWindowSystem::Session::find(WindowId id) const {
    if (id == NoWindow || id > toplevels.size() || !connection.connected())
        return nullptr;
    Toplevel* toplevel = toplevels[id - 1].get();
    return toplevel->gone ? nullptr : toplevel;
}

CompositorWindowSystem::CompositorWindowSystem(std::string displayName, std::string x11Display,
                                               milliseconds focusWait)
    : m_displayName(std::move(displayName))
    , m_x11Display(std::move(x11Display))
    , m_focusWait(focusWait) {}

// Defined here because destroying the unique_ptr needs XWaylandWindows as a complete type, which
// the header only declares.
CompositorWindowSystem::~CompositorWindowSystem() = default;

CompositorWindowSystem::Toplevel* CompositorWindowSystem::find(WindowId window) const {
    return m_session ? m_session->find(window) : nullptr;
}

WindowId CompositorWindowSystem::topWindow() {
    // The old session and its windows go before the new connection opens; in between, find() gives
    // nullptr.
    m_session.reset();
    m_session = openSession(m_displayName);
    // XWayland may have been restarted since the last search: a connection of this search's own.
    m_xwayland = std::make_unique<XWaylandWindows>(m_x11Display);
    // Taken once per search: nextWindow() walks this copy, so windows that open or change places
    // meanwhile do not disturb the walk.
    m_searchOrder = m_session->searchOrder();
    return m_searchOrder.empty() ? NoWindow : m_searchOrder.front();
}

WindowId CompositorWindowSystem::nextWindow(WindowId window) {
    return windowAfter(m_searchOrder, window);
}

std::string CompositorWindowSystem::title(WindowId window) {
    const Toplevel* toplevel = find(window);
    return toplevel != nullptr ? toplevel->title : std::string();
}

void CompositorWindowSystem::showNormal(WindowId window) {
    if (Toplevel* toplevel = find(window))
        m_session->showNormal(*toplevel);
}

bool CompositorWindowSystem::bringToFront(WindowId window) {
    Toplevel* toplevel = find(window);
    if (toplevel == nullptr)
        return false;
    m_session->activate(*toplevel);
    // The wait also ends when the window goes, so its result alone does not mean active; find() is
    // asked again before the window is used further.
    const bool active = m_session->connection.dispatchUntil(
        [&] { return find(window) == nullptr || toplevel->active; }, m_focusWait);
    return active && find(window) != nullptr && hasX11Focus(*toplevel, m_focusWait);
}

bool CompositorWindowSystem::pressEscape(WindowId window) {
    // The state as it is now, not as the last search saw it.
    if (!m_session || !m_session->connection.roundtrip(AnswerWait))
        return false;
    Toplevel* toplevel = find(window);
    // No waiting here: unless the window has the focus already, the key would land in another one.
    if (toplevel == nullptr || !toplevel->active || !hasX11Focus(*toplevel, milliseconds(0)))
        return false;
    return m_session->pressEscape();
}

// A native window needs nothing more; an XWayland one waits for XWayland to catch up.
bool CompositorWindowSystem::hasX11Focus(Toplevel& toplevel, milliseconds wait) {
    // Looked up by title and pid once per window and search. NoWindow is remembered too, and a
    // title that changes later does not lose the X window already found.
    if (!toplevel.x11Window)
        toplevel.x11Window = m_xwayland->windowShowing(toplevel.title, toplevel.pid);
    return *toplevel.x11Window == NoWindow || m_xwayland->waitForFocus(*toplevel.x11Window, wait);
}
