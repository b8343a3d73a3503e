# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under a real KWin, as on KDE Plasma, with its desktop entry where KWin looks for
it: a countdown started from the command line brings a native or an XWayland window to the front
and presses Escape in it exactly once, and nothing in the editor that had the focus, whether the
program's own window runs natively or under XWayland. KWin offers the window search its protocols
only because the entry names the program by its absolute path; without them the search falls back
to XWayland's display, which has no native windows."""

import os
import unittest

from desktop import Program, read_accessible, wait_for
from kwin_desktop import KWinDesktop
from test_wayland import TestWindow

PROGRAM = os.path.realpath(os.environ["HALVORA_PROGRAM"])
ENTRY_TEMPLATE = os.environ["HALVORA_DESKTOP_ENTRY"]
ENTRY = "org.halvora.Halvora.desktop"
PLATFORMS = {"wayland": {"QT_QPA_PLATFORM": "wayland"}, "xcb": {"QT_QPA_PLATFORM": "xcb"}}
INTERFACES = {"org_kde_plasma_window_management", "org_kde_kwin_fake_input"}


def desktop_entry():
    """The shipped entry, naming the program under test where the installed one names its own."""
    with open(ENTRY_TEMPLATE, encoding="utf-8") as text:
        return text.read().replace("@HALVORA_INSTALLED_PROGRAM@", PROGRAM)


class KWinTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.enterClassContext(KWinDesktop({ENTRY: desktop_entry()}))
        cls.desktop.start_accessibility()


def escape_test(platform, kind):
    def test(self):
        target = TestWindow(self, kind, f"Playlist - mixmp3 ({kind})")
        editor = TestWindow(self, "native", "Text Editor")
        earlier = len(self.desktop.power_requests())
        program = self.enterContext(Program(
            self.desktop, PROGRAM, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **PLATFORMS[platform],
            arguments=("--countdown", "0:00:01", "--close-app", "MIXMP3", "--start")))
        wait_for(lambda: self.desktop.power_requests()[earlier:], 20, "the power request")
        self.assertEqual(self.desktop.power_requests()[earlier:], ["PowerOff False"])
        wait_for(lambda: len(target.keys()) >= 2, 10, "Escape in the matching window")
        self.assertEqual(target.keys(), ["press Escape", "release Escape"])
        self.assertEqual(editor.keys(), [])
        status = read_accessible(self.desktop, "named", "Window Finded", "No Window Finded")
        self.assertEqual((status or "").strip(), "Window Finded", program.stderr())
        self.assertTrue(INTERFACES <= self.desktop.authorized(PROGRAM))

    return test


for platform in PLATFORMS:
    for kind in ("native", "xwayland"):
        setattr(KWinTest, f"test_on_{platform}_a_{kind}_window_gets_the_focus_and_one_escape",
                escape_test(platform, kind))


if __name__ == "__main__":
    unittest.main(verbosity=2)
