// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/AppCloser.h"
#include "tests/support/FakeCountdownView.h"

#include <string>

// Runs the closer as the countdown's expiry does, with the fragment in AppEdit, and gives the
// caption of the time-left box afterwards.
inline std::string closeOldApp(WindowSystem& windows, const std::string& fragment) {
    FakeCountdownView view;
    view.appEdit = fragment;
    OldAppCloser closer(view, windows);
    closer.CloseOldApp(fragment);
    return view.timeLeftBoxCaption;
}
