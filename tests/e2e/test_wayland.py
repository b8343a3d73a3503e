# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program in a headless sway, natively and under XWayland: a countdown started from the
command line brings a native or an XWayland window to the front and presses Escape in it exactly
once, or says "No Window Finded" when none matches, and the power request goes out either way; on
Wayland the restore applies the saved size, and the save keeps the saved place, which a Wayland
window cannot know."""

import os
import signal
import subprocess
import time
import unittest

from desktop import Program, end_with_parent, read_accessible, stop_process, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase
from sway_desktop import SwayDesktop

WAYLAND_WINDOW = os.environ["HALVORA_WAYLAND_TEST_WINDOW"]
X11_WINDOW = os.environ["HALVORA_X11_TEST_WINDOW"]
PLATFORMS = {"wayland": {}, "xcb": {"QT_QPA_PLATFORM": "xcb"}}
SHELLS = {"wayland": "xdg_shell", "xcb": "xwayland"}


class TestWindow:
    """A window of our own that logs its focus and the keys it receives, native or XWayland."""

    def __init__(self, test, kind, title):
        desktop = test.desktop
        self.log = desktop.path(f"{kind}-{time.monotonic_ns()}.log")
        command = ([WAYLAND_WINDOW, self.log, title] if kind == "native" else
                   [X11_WINDOW, desktop.display, self.log, title, "net", "normal", "takes"])
        self.process = subprocess.Popen(command, env=desktop.environment(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        preexec_fn=end_with_parent)
        test.addCleanup(self.process.stdout.close)
        test.addCleanup(stop_process, self.process)
        self.process.stdout.readline()
        wait_for(lambda: "focus-in" in self.lines(), 20, f"{title!r} to get the focus")

    def lines(self):
        with open(self.log, encoding="utf-8") as text:
            return text.read().splitlines()

    def keys(self):
        return [line for line in self.lines() if line.startswith(("press ", "release "))]


def write_settings(directory, **keys):
    with open(os.path.join(directory, "Halvora"), "w", encoding="utf-8") as text:
        text.write("[TTimerForm]\n" + "".join(f"{key}={value}\n" for key, value in keys.items()))


def read_settings(directory):
    with open(os.path.join(directory, "Halvora"), encoding="utf-8") as text:
        return dict(line.split("=", 1) for line in text.read().splitlines() if "=" in line)


class SwayDesktopTest(DesktopTestCase):
    desktop_kind = SwayDesktop
    desktop_options = {"accessibility": True}
    measures_window_font = False

    def start(self, platform, *arguments, settings=None):
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            arguments=arguments,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                            **PLATFORMS[platform]))
        window = self.desktop.window_of(program.pid)
        self.assertEqual(window[1], SHELLS[platform], "the platform the program's window runs on")
        return program

    def count_down_one_second(self, platform, fragment):
        earlier = len(self.desktop.power_requests())
        program = self.start(platform, "--countdown", "0:00:01", "--close-app", fragment,
                             "--start")
        wait_for(lambda: self.desktop.power_requests()[earlier:], 20, "the power request")
        self.assertEqual(self.desktop.power_requests()[earlier:], ["PowerOff False"])
        return program

    def status(self):
        """The caption of the time-left box, as an assistive tool reads it."""
        return (read_accessible(self.desktop, "named", "Window Finded", "No Window Finded")
                or "").strip()


class SwayTest(SwayDesktopTest):
    pass


def escape_test(platform, kind):
    def test(self):
        target = TestWindow(self, kind, f"Playlist - mixmp3 ({kind})")
        self.count_down_one_second(platform, "MIXMP3")
        wait_for(lambda: len(target.keys()) >= 2, 10, "Escape in the matching window")
        self.assertEqual(target.keys(), ["press Escape", "release Escape"])
        self.assertEqual(target.lines()[-3:], ["focus-in", "press Escape", "release Escape"])
        self.assertEqual(self.status(), "Window Finded")

    return test


for platform in PLATFORMS:
    for kind in ("native", "xwayland"):
        setattr(SwayTest, f"test_on_{platform}_a_{kind}_window_gets_the_focus_and_one_escape",
                escape_test(platform, kind))

    def no_match_test(self, platform=platform):
        bystander = TestWindow(self, "native", "Text Editor")
        self.count_down_one_second(platform, "no such window")
        wait_for(lambda: self.status() == "No Window Finded", 10, "No Window Finded")
        self.assertEqual(bystander.keys(), [])

    setattr(SwayTest, f"test_on_{platform}_no_match_says_so_and_the_power_request_goes_out",
            no_match_test)


class RestoreTest(SwayDesktopTest):
    def test_on_wayland_the_size_is_restored_and_the_saved_place_kept(self):
        settings = self.desktop.settings_directory()
        write_settings(settings, PixelsPerInch=96, NormPos="100,120,800,400")
        program = self.start("wayland", settings=settings)
        wait_for(lambda: self.desktop.window_of(program.pid)[3][2] == 700, 10, "the restored width")
        program.send_signal(signal.SIGTERM)
        program.wait()
        saved = read_settings(settings)
        self.assertTrue(saved["NormPos"].startswith("100,120,800,"), saved["NormPos"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
