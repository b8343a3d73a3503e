// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/WindowSystem.h"

#include <string>
#include <vector>

// A stack of top-level windows given by their titles, top first, that records what is done to
// them. Ids are not positions, so that a search cannot get a window right by counting.
class FakeWindowSystem : public WindowSystem {
public:
    explicit FakeWindowSystem(std::vector<std::string> titlesTopFirst)
        : m_titles(std::move(titlesTopFirst)) {}

    static WindowId idOf(std::size_t position) { return 0x2a00001 + 0x10 * position; }

    WindowId topWindow() override {
        ++searches;
        return m_titles.empty() ? NoWindow : idOf(0);
    }
    WindowId nextWindow(WindowId window) override {
        const std::size_t next = positionOf(window) + 1;
        return next < m_titles.size() ? idOf(next) : NoWindow;
    }
    std::string title(WindowId window) override { return m_titles.at(positionOf(window)); }
    void showNormal(WindowId window) override { calls.push_back("showNormal " + name(window)); }
    bool bringToFront(WindowId window) override {
        calls.push_back("bringToFront " + name(window));
        return takesFocus;
    }
    bool pressEscape(WindowId window) override {
        calls.push_back("pressEscape " + name(window));
        return keepsFocus;
    }

    int searches = 0;
    std::vector<std::string> calls;
    // whether the found window gets the focus, and whether it still has it for the key
    bool takesFocus = true;
    bool keepsFocus = true;

private:
    static std::size_t positionOf(WindowId window) { return (window - idOf(0)) / 0x10; }
    static std::string name(WindowId window) { return std::to_string(positionOf(window)); }

    std::vector<std::string> m_titles;
};
