# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program's window stays within a user's reach under a real window manager: it never
opens larger than its screen, even where a scale factor makes its unscaled outer width too wide,
and bounds in the settings file never make it too narrow to map or to reach its buttons."""

import os
import re
import subprocess
import threading
import unittest

import halvora_window as ui
from desktop import Program, stop_process, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

BUTTONS = ("ButtonStart", "ButtonCancel", "ButtonClose")


def write_settings(directory, **keys):
    with open(os.path.join(directory, "Halvora"), "w", encoding="utf-8") as text:
        text.write("[TTimerForm]\n" + "".join(f"{key}={value}\n" for key, value in keys.items()))


def screen_size(desktop):
    width, height = desktop.screen.split("x")
    return int(width), int(height)


class FrameHistory:
    """Every place and size that the top-level windows take, as the X server tells a watcher of
    the root window: a frame that shows off the screen for a moment after it maps, and is moved
    onto it once its program knows the frame, is caught even where no reading of its place comes
    soon enough to see it."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.events = []
        self.arrived = threading.Condition()
        self.marks = 0
        # line-buffered, so that each event reaches the reader as it comes
        self.watcher = desktop.spawn(["stdbuf", "-oL", "xev", "-root", "-event", "substructure",
                                      "-event", "property"], stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        self.catch_up()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop_process(self.watcher)

    def _read(self):
        # xev begins each event with an empty line: an event's lines are taken as they come, so
        # that the last one heard is not kept back until the next one comes
        for line in self.watcher.stdout:
            with self.arrived:
                if not line.strip():
                    self.events.append("")
                else:
                    if not self.events:
                        self.events.append("")
                    self.events[-1] += line
                self.arrived.notify_all()

    def catch_up(self):
        """Returns once the watcher has heard everything that the X server did before the call:
        a property of the root window set now reaches it after all of that."""
        self.marks += 1
        mark = f"HALVORA_FRAME_HISTORY_{self.marks}"
        heard = lambda: any(f"({mark})" in event for event in self.events)
        # until the watcher listens, a mark goes unheard: it is set again
        for _ in range(200):
            self.desktop.run("xprop", "-root", "-f", mark, "8s", "-set", mark, "1")
            with self.arrived:
                if self.arrived.wait_for(heard, 0.05):
                    return
        raise TimeoutError("the root window's watcher heard nothing of " + mark)

    def shown(self, window):
        """The frames (x, y, width, height) that `window` has shown in from the moment its frame
        mapped up to now, in their order."""
        self.catch_up()
        frame = top_level(window)
        with self.arrived:
            events = list(self.events)
        shown, current, mapped = [], None, False
        for event in events:
            subject = re.search(r"(?:event|parent) 0x[0-9a-f]+, window (0x[0-9a-f]+)", event)
            if not subject or int(subject[1], 16) != frame:
                continue
            place = re.search(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", event)
            if event.startswith(("CreateNotify", "ConfigureNotify")) and place:
                current = tuple(int(place[n]) for n in range(1, 5))
                if mapped:
                    shown.append(current)
            elif event.startswith("MapNotify") and current:
                mapped = True
                shown.append(current)
        return shown


def top_level(window):
    """The child of the root window that holds `window`: the window manager's frame."""
    found = int(window.id, 0)  # xdotool names windows in decimal
    while True:
        tree = window.desktop.run("xwininfo", "-id", hex(found), "-tree")
        root = int(re.search(r"Root window id: (0x[0-9a-f]+)", tree)[1], 16)
        parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", tree)[1], 16)
        if parent == root:
            return found
        found = parent


def settled_frame(window):
    """The frame once two readings in a row agree."""
    return wait_for(lambda: (frame := window.frame()) == window.frame() and frame, 10,
                    "the frame to settle")


class ScaleFactorTest(DesktopTestCase):
    """A scale factor of 2 on a screen of 1280 x 1024 pixels: the layout's outer 867 pixels are not
    scaled, so the window would be 1734 pixels wide."""

    desktop_options = {"screen": "1280x1024"}
    measures_window_font = False


# What the settings file holds: nothing (the layout's place and size), or bounds wider than the
# screen.
OPENINGS = {"first_run": {}, "restored_wider_than_the_screen": {"NormPos": "100,50,2100,400"}}


def whole_frame_test(keys):
    def test(self):
        settings = self.desktop.settings_directory()
        write_settings(settings, **keys)
        history = self.enterContext(FrameHistory(self.desktop))
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            QT_SCALE_FACTOR="2"))
        window = program.main_window()
        settled = settled_frame(window)
        shown = history.shown(window)
        # the frame as it stays, and every frame shown before it from the first map on
        self.assertEqual(shown[-1:], [settled], shown)
        screen_width, screen_height = screen_size(self.desktop)
        for x, y, width, height in shown:
            self.assertGreaterEqual(x, 0, shown)
            self.assertGreaterEqual(y, 0, shown)
            self.assertLessEqual(x + width, screen_width, shown)
            self.assertLessEqual(y + height, screen_height, shown)

    return test


for name, keys in OPENINGS.items():
    setattr(ScaleFactorTest, f"test_the_whole_frame_is_on_the_screen_at_a_{name}",
            whole_frame_test(keys))


class NarrowBoundsTest(DesktopTestCase):
    """Stored bounds far narrower and lower than the window's controls."""

    def caption_after(self, window, previous):
        return wait_for(lambda: (title := window.title()) != previous and title, 10,
                        f"the caption to change from {previous!r}")


def narrow_test(width):
    def test(self):
        settings = self.desktop.settings_directory()
        # two pixels high, and a countdown of five minutes, which Cancel stops long before its end
        write_settings(settings, NormPos=f"10,10,{10 + width},12",
                       TimePickerRC_Time="36597.0034722222")
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings))
        window = program.main_window()
        fitted = ui.fitted_client_height(self.text_height)
        wait_for(lambda: window.geometry()[1] == fitted, 10, "the fitted height")
        settled_frame(window)
        left, top, client_width, client_height = window.client_area()
        screen_width, screen_height = screen_size(self.desktop)
        for button in BUTTONS:
            x, y, w, h = ui.BOUNDS[button]
            right = ui.scaled(x + w, self.text_height)
            bottom = ui.scaled(y + h, self.text_height)
            self.assertLessEqual(right, client_width, f"{button} inside the window")
            self.assertLessEqual(bottom, client_height, f"{button} inside the window")
            self.assertGreaterEqual(left + ui.scaled(x, self.text_height), 0, button)
            self.assertGreaterEqual(top + ui.scaled(y, self.text_height), 0, button)
            self.assertLessEqual(left + right, screen_width, f"{button} on the screen")
            self.assertLessEqual(top + bottom, screen_height, f"{button} on the screen")

        ui.press(window, "ButtonStart", self.text_height)
        self.assertEqual(self.caption_after(window, "Halvora"), "Timer Started ...")
        ui.press(window, "ButtonCancel", self.text_height)
        self.assertEqual(self.caption_after(window, "Timer Started ..."), "Timer canceled.")
        ui.press(window, "ButtonClose", self.text_height)
        self.assertEqual(program.wait(20), 0, program.stderr())

    return test


for width in (1, 12, 40):
    setattr(NarrowBoundsTest, f"test_a_stored_width_of_{width}_maps_with_every_button_in_reach",
            narrow_test(width))


if __name__ == "__main__":
    unittest.main(verbosity=2)
