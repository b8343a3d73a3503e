# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The settings file of the real program in a private desktop with a window manager that frames
its windows: the place and size a run leaves come back on the next run, frame and all, without
growing from run to run, and a window saved minimised starts minimised."""

import os
import signal
import unittest

import halvora_window as ui
from desktop import Program, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase


def read_settings(directory):
    """The keys and values of the one section of the settings file, in the file's order."""
    with open(os.path.join(directory, "Halvora"), encoding="utf-8") as text:
        lines = text.read().splitlines()
    assert lines[0] == "[TTimerForm]" and not any(l.startswith("[") for l in lines[1:]), lines
    return dict(line.split("=", 1) for line in lines[1:] if "=" in line)


def write_settings(directory, **keys):
    with open(os.path.join(directory, "Halvora"), "w", encoding="utf-8") as text:
        text.write("[TTimerForm]\n" + "".join(f"{key}={value}\n" for key, value in keys.items()))


class SettingsTest(DesktopTestCase):
    def run_once(self, settings):
        """Starts the program, waits for its frame to settle, leaves by Exit; returns the frame."""
        with Program(self.desktop, PROGRAM, settings=settings) as program:
            window = program.main_window()
            fitted = ui.fitted_client_height(self.text_height)
            wait_for(lambda: window.geometry()[1] == fitted, 10, "the fitted height")
            frame = wait_for(lambda: (f := window.frame()) == window.frame() and f, 10,
                             "the frame to settle")
            ui.press(window, "ButtonClose", self.text_height)
            self.assertEqual(program.wait(20), 0, program.stderr())
        return frame

    def test_the_place_and_size_come_back_frame_and_all_and_do_not_grow(self):
        settings = self.desktop.settings_directory()
        write_settings(settings, NormPos="100,80,800,400")
        first = self.run_once(settings)
        self.assertEqual(first[:3], (100, 80, 700), "the stored frame")
        saved = read_settings(settings)
        bounds = "%d,%d,%d,%d" % (first[0], first[1], first[0] + first[2], first[1] + first[3])
        self.assertEqual(saved["NormPos"], bounds)
        self.assertEqual(saved["NormPos(1024x768)"], bounds)
        for _ in range(2):
            self.assertEqual(self.run_once(settings), first)
            self.assertEqual(read_settings(settings)["NormPos"], bounds)

    def test_the_first_run_leaves_the_layouts_place_in_the_file_and_finds_it_again(self):
        settings = self.desktop.settings_directory()
        frame = self.run_once(settings)
        saved = read_settings(settings)
        self.assertEqual(list(saved)[:4], ["FormVersion", "Flags", "ShowCmd", "PixelsPerInch"])
        self.assertEqual(saved["ShowCmd"], "1")
        self.assertEqual(saved["ActiveControl"], "ButtonClose")
        self.assertEqual(saved["NormPos"], "%d,%d,%d,%d" % (
            frame[0], frame[1], frame[0] + frame[2], frame[1] + frame[3]))
        self.assertEqual(self.run_once(settings), frame)

    def test_a_window_saved_minimised_starts_minimised(self):
        settings = self.desktop.settings_directory()
        write_settings(settings, ShowCmd="2")
        with Program(self.desktop, PROGRAM, settings=settings) as program:
            window = program.main_window(visible=False)
            wait_for(lambda: "_NET_WM_STATE_HIDDEN" in window.states(), 10,
                     "the window to minimise")
            program.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait(20), 0, program.stderr())
        self.assertEqual(read_settings(settings)["ShowCmd"], "2")


if __name__ == "__main__":
    unittest.main()
