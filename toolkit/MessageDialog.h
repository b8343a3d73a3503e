// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The information message dialog: modal, centred on the screen, captioned "Information", with the
// information icon, tab stops expanded and line feeds honoured, and one "OK" button that is both
// the default and the cancel button. Returns when the user presses OK, Enter or Escape or closes
// the dialog.
void ShowMessageDialog(const QString& text);
