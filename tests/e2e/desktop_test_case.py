# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The base of the end-to-end test classes: the tests of a class share one private desktop, started
once for the class (and once more should it not come up in time), with the peers the class asks
for."""

import os
import unittest

import halvora_window as ui
from desktop import PrivateDesktop

# The program under test and the helper programs built beside it; by default those of a build in
# build/, for a script run by hand.
HELPERS = os.environ.get("HALVORA_E2E_HELPERS", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "tests", "e2e"))
PROGRAM = os.environ.get("HALVORA_PROGRAM", os.path.join(HELPERS, "halvora-private-settings"))


def helper(name):
    return os.path.join(HELPERS, name)


class DesktopTestCase(unittest.TestCase):
    """`desktop_kind` is started with `desktop_options` (PrivateDesktop's: accessibility,
    notifications, screen). With `measures_window_font` the class gets `text_height`, the window
    font's text height on the desktop's screen, by which halvora_window places the window's
    controls."""

    desktop_kind = PrivateDesktop
    desktop_options = {}
    measures_window_font = True

    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.enterClassContext(cls.desktop_kind(**cls.desktop_options))
        if cls.measures_window_font:
            cls.text_height = ui.window_font_text_height(cls.desktop,
                                                         helper("window-font-height"))
