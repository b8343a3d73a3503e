# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under a real KWin, as on KDE Plasma, with its desktop entry where KWin looks for
it: a countdown started from the command line brings a native or an XWayland window to the front
and presses Escape in it exactly once, and nothing in the editor that had the focus, whether the
program's own window runs natively or under XWayland. KWin offers the window search its protocols
only because the entry names the program by its absolute path; without them the search falls back
to XWayland's display, which has no native windows."""

import concurrent.futures
import contextlib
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


def escape_case(platform, kind):
    """What a countdown of one second did, in a KWin of its own with a matching window and an
    editor that had the focus before it."""
    with KWinDesktop({ENTRY: desktop_entry()}) as desktop, contextlib.ExitStack() as stack:
        desktop.start_accessibility()
        target = TestWindow(desktop, stack, kind, f"Playlist - mixmp3 ({kind})")
        editor = TestWindow(desktop, stack, "native", "Text Editor")
        program = stack.enter_context(Program(
            desktop, PROGRAM, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **PLATFORMS[platform],
            arguments=("--countdown", "0:00:01", "--close-app", "MIXMP3", "--start")))
        wait_for(desktop.power_requests, 20, "the power request")
        power_requests = desktop.power_requests()
        wait_for(lambda: len(target.keys()) >= 2, 10, "Escape in the matching window")
        status = read_accessible(desktop, "named", "Window Finded", "No Window Finded")
        return {"power requests": power_requests, "target keys": target.keys(),
                "editor keys": editor.keys(), "status": (status or "").strip(),
                "stderr": program.stderr(), "authorized": desktop.authorized(PROGRAM)}


CASES = {f"test_on_{platform}_a_{kind}_window_gets_the_focus_and_one_escape": (platform, kind)
         for platform in PLATFORMS for kind in ("native", "xwayland")}


class KWinTest(unittest.TestCase):
    """Each case spends a second on the program's shortest countdown, and a KWin starts in a
    fraction of one: every case runs in a KWin of its own, all at once, and its test checks what
    its case saw."""

    @classmethod
    def setUpClass(cls):
        cases = cls.enterClassContext(concurrent.futures.ThreadPoolExecutor(len(CASES)))
        cls.runs = {name: cases.submit(escape_case, *case) for name, case in CASES.items()}


def escape_test(name):
    def test(self):
        seen = self.runs[name].result()
        self.assertEqual(seen["power requests"], ["PowerOff False"])
        self.assertEqual(seen["target keys"], ["press Escape", "release Escape"])
        self.assertEqual(seen["editor keys"], [])
        self.assertEqual(seen["status"], "Window Finded", seen["stderr"])
        self.assertTrue(INTERFACES <= seen["authorized"])

    return test


for name in CASES:
    setattr(KWinTest, name, escape_test(name))


if __name__ == "__main__":
    unittest.main(verbosity=2)
