# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program in a headless sway, natively and under XWayland: a countdown started from the
command line brings a native or an XWayland window to the front and presses Escape in it exactly
once, or says "No Window Finded" when none matches, and the power request goes out either way; on
Wayland the restore applies the saved size, and the save keeps the saved place, which a Wayland
window cannot know.

Each case spends a second on the program's shortest countdown, and a sway starts in a fraction of
one: every case runs in a sway of its own, all at once, and its test checks what its case saw. A
desktop of its own also keeps one case's windows and focus from reaching another's."""

import concurrent.futures
import contextlib
import functools
import os
import signal
import subprocess
import time
import unittest

from desktop import Program, end_with_parent, read_accessible, stop_process, wait_for
from desktop_test_case import PROGRAM
from sway_desktop import SwayDesktop

WAYLAND_WINDOW = os.environ["HALVORA_WAYLAND_TEST_WINDOW"]
X11_WINDOW = os.environ["HALVORA_X11_TEST_WINDOW"]
PLATFORMS = {"wayland": {}, "xcb": {"QT_QPA_PLATFORM": "xcb"}}
SHELLS = {"wayland": "xdg_shell", "xcb": "xwayland"}


class TestWindow:
    """A window of our own that logs its focus and the keys it receives, native or XWayland; it
    ends with `stack`."""

    def __init__(self, desktop, stack, kind, title):
        self.log = desktop.path(f"{kind}-{time.monotonic_ns()}.log")
        command = ([WAYLAND_WINDOW, self.log, title] if kind == "native" else
                   [X11_WINDOW, desktop.display, self.log, title, "net", "normal", "takes"])
        self.process = subprocess.Popen(command, env=desktop.environment(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        preexec_fn=end_with_parent)
        stack.callback(self.process.stdout.close)
        stack.callback(stop_process, self.process)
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


def start(desktop, stack, platform, *arguments, settings=None):
    """The program with its window shown, and the shell that the window runs on."""
    program = stack.enter_context(Program(desktop, PROGRAM, settings=settings,
                                          arguments=arguments,
                                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                          **PLATFORMS[platform]))
    return program, desktop.window_of(program.pid)[1]


def count_down_one_second(desktop, stack, platform, fragment):
    """What a countdown of one second with this fragment did up to its power request:
    {"shell": ..., "power requests": [...]}."""
    _, shell = start(desktop, stack, platform, "--countdown", "0:00:01", "--close-app", fragment,
                     "--start")
    wait_for(desktop.power_requests, 20, "the power request")
    return {"shell": shell, "power requests": desktop.power_requests()}


def status(desktop):
    """The caption of the time-left box, as an assistive tool reads it."""
    return (read_accessible(desktop, "named", "Window Finded", "No Window Finded") or "").strip()


def escape_case(platform, kind):
    with SwayDesktop(accessibility=True) as desktop, contextlib.ExitStack() as stack:
        target = TestWindow(desktop, stack, kind, f"Playlist - mixmp3 ({kind})")
        seen = count_down_one_second(desktop, stack, platform, "MIXMP3")
        wait_for(lambda: len(target.keys()) >= 2, 10, "Escape in the matching window")
        seen.update(keys=target.keys(), last_lines=target.lines()[-3:], status=status(desktop))
        return seen


def no_match_case(platform):
    with SwayDesktop(accessibility=True) as desktop, contextlib.ExitStack() as stack:
        bystander = TestWindow(desktop, stack, "native", "Text Editor")
        seen = count_down_one_second(desktop, stack, platform, "no such window")
        wait_for(lambda: status(desktop) == "No Window Finded", 10, "No Window Finded")
        seen.update(bystander_keys=bystander.keys())
        return seen


def restore_case():
    with SwayDesktop(accessibility=True) as desktop, contextlib.ExitStack() as stack:
        settings = desktop.settings_directory()
        write_settings(settings, PixelsPerInch=96, NormPos="100,120,800,400")
        program, shell = start(desktop, stack, "wayland", settings=settings)
        wait_for(lambda: desktop.window_of(program.pid)[3][2] == 700, 10, "the restored width")
        program.send_signal(signal.SIGTERM)
        program.wait()
        return {"shell": shell, "saved": read_settings(settings)}


def escape_checks(test, seen):
    test.assertEqual(seen["power requests"], ["PowerOff False"])
    test.assertEqual(seen["keys"], ["press Escape", "release Escape"])
    test.assertEqual(seen["last_lines"], ["focus-in", "press Escape", "release Escape"])
    test.assertEqual(seen["status"], "Window Finded")


def no_match_checks(test, seen):
    test.assertEqual(seen["power requests"], ["PowerOff False"])
    test.assertEqual(seen["bystander_keys"], [])


def restore_checks(test, seen):
    test.assertTrue(seen["saved"]["NormPos"].startswith("100,120,800,"), seen["saved"]["NormPos"])


# test name: (the platform, the case as it runs in its desktop, what its test checks of it)
CASES = {}
for platform in PLATFORMS:
    for kind in ("native", "xwayland"):
        CASES[f"test_on_{platform}_a_{kind}_window_gets_the_focus_and_one_escape"] = (
            platform, functools.partial(escape_case, platform, kind), escape_checks)
    CASES[f"test_on_{platform}_no_match_says_so_and_the_power_request_goes_out"] = (
        platform, functools.partial(no_match_case, platform), no_match_checks)
CASES["test_on_wayland_the_size_is_restored_and_the_saved_place_kept"] = (
    "wayland", restore_case, restore_checks)


class SwayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cases = cls.enterClassContext(concurrent.futures.ThreadPoolExecutor(len(CASES)))
        cls.runs = {name: cases.submit(run) for name, (_, run, _) in CASES.items()}


def case_test(name, platform, checks):
    def test(self):
        seen = self.runs[name].result()
        self.assertEqual(seen["shell"], SHELLS[platform],
                         "the platform the program's window runs on")
        checks(self, seen)

    return test


for name, (platform, _, checks) in CASES.items():
    setattr(SwayTest, name, case_test(name, platform, checks))


if __name__ == "__main__":
    unittest.main(verbosity=2)
