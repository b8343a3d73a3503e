# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The application closer of the real program, in a Turkish or an Azerbaijani session: at the end
of a countdown it finds "My MIXMP3 Player" by "mixmp3" and presses Escape in it, and only in it.
When that window refuses the focus, the editor that had the focus before receives no key, the
program's standard error says that Escape was not pressed, and the power request follows all the
same. The other ways a window can fail to take the focus (it destroys itself when focused), and
each without a window manager, are X11WindowSystemTest's, on the same openbox."""

import ctypes
import itertools
import os
import subprocess
import time
import unittest

from desktop import Program, end_with_parent, stop_process, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

TEST_WINDOW = os.environ["HALVORA_X11_TEST_WINDOW"]
LOCALES = os.environ["HALVORA_LOCALES"]  # compiled by the test set-up
NOT_PRESSED = ('halvora: Escape was not pressed: the window "My MIXMP3 Player" did not take the '
               'keyboard focus\n')


CLIENT_MESSAGE = 33  # X's event type


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("size", ctypes.c_long * 24)]


def send_marker(display, window, number):
    """Sends the test window a marker message, which it logs after every event the X server had
    queued for it before."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    try:
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"_HALVORA_TEST_MARKER", 0)
        event.xclient.format = 32
        event.xclient.data[0] = number
        xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        xlib.XSync(connection, 0)
    finally:
        xlib.XCloseDisplay(connection)


MARKERS = itertools.count(1)


class TestWindow:
    """A window of the x11_test_window program, which logs the focus and the keys it receives."""

    def __init__(self, desktop, name, title, state, focus):
        self.log = desktop.path(f"{name}-{time.monotonic_ns()}.log")
        self.display = desktop.display
        self.process = subprocess.Popen(
            [TEST_WINDOW, desktop.display, self.log, title, "net", state, focus],
            stdout=subprocess.PIPE, text=True, preexec_fn=end_with_parent)
        self.id = self.process.stdout.readline().strip()
        if not self.id:
            raise RuntimeError(f"the test window {name} did not start")

    def lines(self):
        with open(self.log, encoding="utf-8") as log:
            return log.read().splitlines()

    def keys(self):
        return [line for line in self.lines() if line.startswith(("press ", "release "))]

    def catch_up(self):
        """Waits until the window has logged every event that the X server had for it."""
        marker = next(MARKERS)
        send_marker(self.display, int(self.id), marker)
        wait_for(lambda: f"marker {marker}" in self.lines(), 10, f"marker {marker} in the log")

    def stop(self):
        stop_process(self.process)
        self.process.stdout.close()


class CloserTest(DesktopTestCase):
    measures_window_font = False

    def window(self, name, title, state="normal", focus="takes"):
        window = TestWindow(self.desktop, name, title, state, focus)
        self.addCleanup(window.stop)
        return window

    def focused(self):
        return self.desktop.run("xdotool", "getwindowfocus").strip()

    def run_countdown(self, locale, found):
        """Starts a countdown of 2 s that closes "mixmp3", focuses an editor while it runs, and
        waits for the power request; returns the editor and the program."""
        earlier = len(self.desktop.power_requests())
        program = self.enterContext(Program(
            self.desktop, PROGRAM, arguments=["--countdown", "0:00:02", "--close-app", "mixmp3",
                                              "--start"],
            LANG=f"{locale}.UTF-8", LOCPATH=LOCALES))
        program.main_window(title="Timer Started ...")
        editor = self.window("editor", "Text Editor")
        wait_for(lambda: self.focused() == editor.id, 10, "the editor to have the focus")
        wait_for(lambda: self.desktop.power_requests()[earlier:], 15, "a power request")
        self.assertEqual(self.desktop.power_requests()[earlier:], ["PowerOff False"])
        # anything pressed went to the X server before the request
        for window in (editor, found):
            window.catch_up()
        self.assertEqual(editor.keys(), [], "the editor had the focus before: no key for it")
        return program

    def test_escape_reaches_the_window_found_in_a_turkish_or_azerbaijani_session(self):
        for locale in ("tr_TR", "az_AZ"):
            with self.subTest(locale=locale):
                found = self.window("found", "My MIXMP3 Player")
                program = self.run_countdown(locale, found)
                self.assertEqual(found.keys(), ["press Escape", "release Escape"])
                self.assertNotIn("Escape was not pressed", program.stderr())
                found.stop()

    def test_nothing_is_pressed_into_a_window_that_refuses_the_focus(self):
        found = self.window("found", "My MIXMP3 Player", focus="refuses")
        program = self.run_countdown("tr_TR", found)
        self.assertEqual(found.keys(), [])
        self.assertIn(NOT_PRESSED, program.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)
