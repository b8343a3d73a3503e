// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/ui/SettingsFile.h"
#include "tests/ui/TimerFormTest.h"

#include <QString>

// The window with the settings file in the test's own directory: a test writes the file, then
// starts the window, which restores from it at its first show.
class StoredSettingsTest : public TimerFormTest {
protected:
    void SetUp() override;

    QString settingsPath() const;
    // Writes one section "TTimerForm" holding `keys`, with ThisScreen in a key replaced.
    void writeSection(const SettingsKeys& keys) const;
    // The one section that the file must hold.
    SettingsSection savedSection() const;
    // Leaves by the Exit button, as a user does: the close query saves.
    void exitByButton() const;

    // What the user sees: the chosen action ("none" for none), whether the date picker is ticked,
    // and the control that has the keyboard focus (empty for none).
    QString chosenAction() const;
    bool datePickerTicked() const;
    QString focusedControl() const;
};

// A test name made of the keys and values of a file: letters and digits kept, the rest "_".
std::string nameOfKeys(const SettingsKeys& keys);
