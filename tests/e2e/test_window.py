# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program in a private desktop, driven as a user drives it: its window maps with the
height that the resize rule keeps and holds that height when resized, every way of ending it ends
it with code 0 after one close query, and a countdown typed in and started by the user ends in one
power-off request to logind."""

import os
import re
import signal
import subprocess
import time
import unittest

import dbus

import halvora_window as ui
from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase, helper

SCREENSHOT = os.environ.get("HALVORA_E2E_SCREENSHOT")
# the icon's sizes that the package installs, one folder each: 16x16, 22x22, ...
ICON_THEME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "icons",
                          "hicolor")
LIFECYCLE_LOG = {"QT_LOGGING_RULES": "halvora.lifecycle.debug=true"}
# each tick of a timer, with its due moment in microseconds of CLOCK_BOOTTIME
TIMER_LOG = {"QT_LOGGING_RULES": "halvora.timer.debug=true"}
TICK_OF_THE_COUNTDOWN = re.compile(r"^halvora\.timer: tick TimerTL due (\d+) ", re.MULTILINE)
CLOSE_QUERY = re.compile(r"^halvora\.lifecycle: .*close query", re.MULTILINE | re.IGNORECASE)


def icon_sizes(numbers):
    """A _NET_WM_ICON value's sizes, each its width and height, then its pixels row by row, each
    one number 0xAARRGGBB: the pixels (alpha, red, green, blue) by size."""
    sizes = {}
    while numbers:
        width, height = numbers[0], numbers[1]
        sizes[(width, height)] = [((n >> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255)
                                  for n in numbers[2:2 + width * height]]
        numbers = numbers[2 + width * height:]
    return sizes


def png_pixels(path):
    """A PNG's pixels (alpha, red, green, blue) row by row, as ImageMagick reads them."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    return [(raw[i + 3], raw[i], raw[i + 1], raw[i + 2]) for i in range(0, len(raw), 4)]


def premultiplied(pixel):
    alpha = pixel[0]
    return (alpha,) + tuple(round(channel * alpha / 255) for channel in pixel[1:])


class DesktopTest(DesktopTestCase):
    def start(self):
        program = self.enterContext(Program(self.desktop, PROGRAM, **LIFECYCLE_LOG))
        return program, program.main_window()


# Sizes a user drags the window to: the width follows, the height springs back.
RESIZES = {"narrower_and_taller": (640, 500), "wider_and_lower": (1000, 120),
           "taller_only": (None, 600)}


class WindowTest(DesktopTest):
    def test_the_window_maps_with_its_client_area_ending_at_the_current_time_box(self):
        program, window = self.start()
        self.assertEqual(window.geometry()[1], ui.fitted_client_height(self.text_height))
        if SCREENSHOT:
            # The program offers itself on the session bus once its window has been painted and
            # flushed to the screen.
            bus = dbus.bus.BusConnection(self.desktop.session_bus)
            wait_for(lambda: bus.name_has_owner(f"org.halvora.Halvora.Instance{program.pid}"), 10,
                     "the window's first paint")
            self.desktop.screenshot(SCREENSHOT)

    def test_the_window_offers_its_icon_at_every_size_that_the_package_installs(self):
        _, window = self.start()
        # the whole property as numbers: xprop shows only its first few thousand values unless told
        listed = self.desktop.run("xprop", "-len", str(2**30), "-id", window.id,
                                  "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON")
        offered = icon_sizes([int(n) for n in listed.split("=", 1)[1].split(",")])
        installed = {}
        for size in os.listdir(ICON_THEME):
            if re.fullmatch(r"\d+x\d+", size):
                width, height = (int(n) for n in size.split("x"))
                installed[(width, height)] = png_pixels(
                    os.path.join(ICON_THEME, size, "apps", "org.halvora.Halvora.png"))
        self.assertEqual(sorted(offered), sorted(installed))
        for size, pixels in installed.items():
            # what the task bar draws: each pixel's colour weighed by its opacity, as the PNG has it
            # to the rounding of one step
            worst = max(max(abs(a - b) for a, b in zip(premultiplied(ours), premultiplied(theirs)))
                        for ours, theirs in zip(offered[size], pixels))
            self.assertLessEqual(worst, 1, f"the icon of {size[0]}x{size[1]}")

    def test_resized_the_window_keeps_the_fitted_height(self):
        # A program for each size, resized side by side, so that one wait for a late second
        # resize serves them all.
        fitted = ui.fitted_client_height(self.text_height)
        resized = {}
        for name, (width, height) in RESIZES.items():
            _, window = self.start()
            expected = (width or window.geometry()[0], fitted)
            window.resize(expected[0], height)
            resized[name] = window, expected
        for name, (window, expected) in resized.items():
            wait_for(lambda: window.geometry() == expected, 10,
                     f"the client area of {name} to become {expected[0]}x{expected[1]}")
        # A late second resize, the program's answer to the window manager's configure, would
        # show now: such an answer comes within a few milliseconds.
        time.sleep(0.1)
        for name, (window, expected) in resized.items():
            self.assertEqual(window.geometry(), expected, name)


# Every way a user or the desktop ends the program.
def alt_f4(test, program, window):
    window.focus()
    window.keys("alt+F4")


def close_request_from_a_task_bar(test, program, window):
    test.desktop.run(helper("net-close-window"), window.id)


def exit_button(test, program, window):
    ui.press(window, "ButtonClose", test.text_height)


def signal_sender(number):
    return lambda test, program, window: program.send_signal(number)


ENDINGS = {
    "alt_f4_through_the_window_manager": alt_f4,
    "close_request_from_a_task_bar": close_request_from_a_task_bar,
    "exit_button": exit_button,
    "sigterm": signal_sender(signal.SIGTERM),
    "sighup": signal_sender(signal.SIGHUP),
    "sigint": signal_sender(signal.SIGINT),
}


class EndingTest(DesktopTest):
    pass


def ending_test(end):
    def test(self):
        program, window = self.start()
        end(self, program, window)
        self.assertEqual(program.wait(20), 0, program.stderr())
        self.assertEqual(len(CLOSE_QUERY.findall(program.stderr())), 1, program.stderr())

    return test


for name, end in ENDINGS.items():
    setattr(EndingTest, f"test_{name}_ends_with_code_0_after_one_close_query", ending_test(end))


class CountdownTest(DesktopTest):
    desktop_options = {"accessibility": True}

    def start(self, settings=None):
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **TIMER_LOG))
        return program, program.main_window()

    @staticmethod
    def caption_after(window, previous):
        """The window's title as the window manager shows it, once it is no longer previous."""
        return wait_for(lambda: (title := window.title()) != previous and title, 10,
                        f"the caption to change from {previous!r}")

    def countdown_shown(self):
        """TimePickerRC's text as an assistive tool reads it."""
        return (read_accessible(self.desktop, "text", "Countdown") or "").strip()

    def test_a_countdown_typed_after_a_double_click_ends_in_one_power_off_request(self):
        # The window opens with 12 hours, restored: a typed duration that did not take would
        # never end within the test.
        settings = self.desktop.settings_directory()
        with open(os.path.join(settings, "Halvora"), "w", encoding="utf-8") as text:
            text.write("[TTimerForm]\nTimePickerRC_Time=0.5\n")
        program, window = self.start(settings)
        wait_for(lambda: self.countdown_shown() == "12:00:00", 10, "the restored countdown")
        earlier = len(self.desktop.power_requests())

        def requests():
            return self.desktop.power_requests()[earlier:]

        ui.set_countdown(window, self.text_height, "00:00:02")
        wait_for(lambda: self.countdown_shown() == "00:00:02", 10, "the typed countdown")
        ui.press(window, "ButtonStart", self.text_height)
        started = time.monotonic()
        self.assertEqual(self.caption_after(window, "Halvora"), "Timer Started ...")
        wait_for(requests, 10, "a power request")
        elapsed = time.monotonic() - started
        self.assertEqual(requests(), ["PowerOff False"])
        # the first tick after which at most one second is left, a second after Start
        self.assertGreater(elapsed, 0.5, "the request came before the countdown had run")
        self.assertLess(elapsed, 3.5, "the request came late")
        self.assertEqual(self.caption_after(window, "Timer Started ..."), "PowerOff")
        # A second request would come at the countdown's next tick, a second after the one that
        # asked; a tick's request reaches logind's log some 10 ms after the tick is due.
        asked = int(TICK_OF_THE_COUNTDOWN.findall(program.stderr())[-1]) / 1e6
        time.sleep(max(0.0, asked + 1.2 - time.clock_gettime(time.CLOCK_BOOTTIME)))
        self.assertEqual(requests(), ["PowerOff False"])
        self.assertIsNone(program.process.poll(), "the program ended without the session ending")

    def test_a_countdown_typed_with_separators_sets_the_countdown(self):
        # what the test above runs a countdown from, typed the other way
        _, window = self.start()
        ui.type_countdown_with_separators(window, self.text_height, "00:00:05")
        wait_for(lambda: self.countdown_shown() == "00:00:05", 10, "the typed countdown")


if __name__ == "__main__":
    unittest.main(verbosity=2)
