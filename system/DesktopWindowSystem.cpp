// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/DesktopWindowSystem.h"

#include "system/WaylandModule.h"
#include "system/x11/X11WindowSystem.h"

#include <cstdlib>

namespace {

// Chooses the window system on first use and forwards the window calls to it. A Wayland display
// name leads to the compositor's system; without one, or when that yields nothing, X11 is used.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer; an unset variable thus counts as an
    // empty one.
    return value != nullptr ? value : "";
}

} // namespace

DesktopWindowSystem::DesktopWindowSystem()
    : DesktopWindowSystem(environment("WAYLAND_DISPLAY"), {}) {}

DesktopWindowSystem::DesktopWindowSystem(std::string waylandDisplay, std::string x11Display,
                                         std::optional<std::string> waylandModule)
    : m_waylandDisplay(std::move(waylandDisplay))
    , m_x11Display(std::move(x11Display))
    , m_waylandModule(std::move(waylandModule)) {}

DesktopWindowSystem::~DesktopWindowSystem() = default;

WindowSystem& DesktopWindowSystem::chosen() {
    // The choice is kept, so that a WindowId goes back to the system that gave it.
    if (m_chosen)
        return *m_chosen;
    // The program's own path is looked up here, not at start: on X11 nothing needs it.
    if (!m_waylandDisplay.empty())
        m_chosen = compositorWindowSystem(m_waylandModule ? *m_waylandModule : waylandModulePath(),
                                          m_waylandDisplay, m_x11Display);
    // Reached with no Wayland display, and also when compositorWindowSystem returned null.
    if (!m_chosen) {
        auto x11 = std::make_unique<X11WindowSystem>(m_x11Display);
        x11->openDisplay();
        m_chosen = std::move(x11);
    }
    return *m_chosen;
}

// Makes the choice ahead of the first window call, but only with a Wayland display; otherwise the
// X11 display stays unopened until a call needs it.
void DesktopWindowSystem::prepare() {
    if (!m_waylandDisplay.empty())
        chosen();
}

WindowId DesktopWindowSystem::topWindow() {
    return chosen().topWindow();
}

WindowId DesktopWindowSystem::nextWindow(WindowId window) {
    return chosen().nextWindow(window);
}

std::string DesktopWindowSystem::title(WindowId window) {
    return chosen().title(window);
}

void DesktopWindowSystem::showNormal(WindowId window) {
    chosen().showNormal(window);
}

bool DesktopWindowSystem::bringToFront(WindowId window) {
    return chosen().bringToFront(window);
}

bool DesktopWindowSystem::pressEscape(WindowId window) {
    return chosen().pressEscape(window);
}

void DesktopWindowSystem::readAhead() {
    chosen().readAhead();
}
