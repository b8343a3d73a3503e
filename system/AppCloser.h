// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/CountdownView.h"
#include "core/Ports.h"
#include "system/WindowSystem.h"

#include <string>

// The first top-level window, top of the stacking order first, whose title holds the fragment
// without regard to letter case; NoWindow when there is none. Every top-level window takes part,
// shown or not, this program's own included.
WindowId FindAppWindow(WindowSystem& windows, const std::string& fragment);

// When CheckBoxOldApp is ticked, brings the window whose title holds AppEdit's text to the front
// and presses Escape in it, and says in GroupBoxTL's caption whether one was found. Escape is
// pressed only once that window has the keyboard focus; otherwise nothing is pressed, and standard
// error says so.
class OldAppCloser : public AppCloser {
public:
    OldAppCloser(CountdownView& view, WindowSystem& windows);

    void CloseOldApp(const std::string& fragment) override;
    void prepareForExpiry() override;

private:
    CountdownView& m_view;
    WindowSystem& m_windows;
};
