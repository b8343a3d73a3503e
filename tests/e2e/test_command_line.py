# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The command line of the real program: help, the version and every bad argument are answered
without a display or a window; the options set the window's controls over what its settings file
restored, as an assistive tool reads them, they are what the window saves at exit, and --start
presses Start as a click would."""

import datetime
import os
import subprocess
import tempfile
import time
import unittest

import halvora_window as ui
from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

HERE = os.path.dirname(os.path.abspath(__file__))
MAN_PAGE = os.path.join(HERE, "..", "..", "man", "halvora.1")
OPTIONS = ("--help, --version, --countdown, --at, --action, --close-app, --no-close-app, --start, "
           "--status, --cancel")


def run_without_display(*arguments, name=PROGRAM):
    """The program with no display and no buses: anything that opened a window would fail. `name`
    is what it is started by, its argv[0]."""
    with tempfile.TemporaryDirectory() as home:
        environment = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": home,
                       "LANG": "C.UTF-8", "HALVORA_SETTINGS_DIR": home}
        return subprocess.run([name, *arguments], executable=PROGRAM, env=environment,
                              capture_output=True, text=True, timeout=20)


# A bad argument, and the one line the program answers it with.
BAD_ARGUMENTS = {
    "hours_past_the_day": (["--countdown", "25:00:00"],
                           "--countdown '25:00:00' is not a duration H:MM:SS from 0:00:00 to "
                           "23:59:59"),
    "a_duration_without_seconds": (["--countdown", "1:2"],
                                   "--countdown '1:2' is not a duration H:MM:SS from 0:00:00 to "
                                   "23:59:59"),
    "an_action_the_window_lacks": (["--action", "suspend"],
                                   "--action 'suspend' is not one of poweroff, reboot or logoff"),
    "a_day_that_does_not_exist": (["--at", "2026-02-30 10:00"],
                                  "--at '2026-02-30 10:00' is not a moment [YYYY-MM-DD ]HH:MM[:SS], "
                                  "a day from 1601-01-01 to 9999-12-31"),
    "a_minute_past_the_hour": (["--at", "10:60"],
                               "--at '10:60' is not a moment [YYYY-MM-DD ]HH:MM[:SS], a day from "
                               "1601-01-01 to 9999-12-31"),
    "an_unknown_option": (["--suspend"], f"unknown option '--suspend'; the options are {OPTIONS}"),
    "an_unknown_short_option": (["-x"], f"unknown option '-x'; the options are {OPTIONS}"),
    "an_argument_that_is_no_option": (["0:30:00"],
                                      f"unexpected argument '0:30:00'; the options are {OPTIONS}"),
    "a_value_missing": (["--start", "--countdown"], "--countdown needs a value H:MM:SS"),
    "both_modes": (["--countdown", "0:10:00", "--at", "10:00"],
                   "--countdown and --at exclude each other"),
    "closing_and_not_closing": (["--close-app", "x", "--no-close-app"],
                                "--close-app and --no-close-app exclude each other"),
    "status_with_an_option_of_the_window": (["--status", "--countdown", "0:10:00"],
                                            "--status takes no other option"),
    "cancel_with_status": (["--cancel", "--status"], "--status takes no other option"),
    # A value is echoed on one short line, its control characters as escapes.
    "a_line_break_in_a_value": (["--action", "reboot\nnow"],
                                "--action 'reboot\\nnow' is not one of poweroff, reboot or logoff"),
    "a_terminal_escape_in_an_option": (["--\x1b[2Jstart"],
                                       f"unknown option '--\\x1b[2Jstart'; the options are {OPTIONS}"),
    "a_long_value": (["--countdown", "1" * 5000],
                     f"--countdown '{'1' * 80}…' is not a duration H:MM:SS from 0:00:00 to 23:59:59"),
    "an_empty_title_fragment": (["--close-app", ""],
                                "--close-app needs a text that the window's title contains; "
                                "--no-close-app closes none"),
}


class WithoutDisplayTest(unittest.TestCase):
    def test_version_prints_the_version_and_exits_0(self):
        result = run_without_display("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, "halvora 0.1.0.56\n", ""))

    def test_help_and_the_manual_page_list_every_option_and_help_exits_0(self):
        result = run_without_display("--help")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with open(MAN_PAGE, encoding="utf-8") as page:
            manual = page.read().replace("\\-", "-")
        for option in OPTIONS.split(", "):
            self.assertIn(option, result.stdout)
            self.assertIn(option, manual)


def bad_argument_test(arguments, message):
    def test(self):
        result = run_without_display(*arguments)
        self.assertEqual((result.returncode, result.stdout), (2, ""), result.stderr)
        self.assertEqual(result.stderr, f"{os.path.basename(PROGRAM)}: {message}\n")

    return test


for name, (arguments, message) in BAD_ARGUMENTS.items():
    setattr(WithoutDisplayTest, f"test_{name}_is_one_line_and_exit_status_2",
            bad_argument_test(arguments, message))


# A name the program was started by, and how its messages show it.
PROGRAM_NAMES = {
    "a_terminal_escape": ("/usr/bin/halvora\x1b[2J\n", "halvora\\x1b[2J\\n"),
    "a_long_name": ("/usr/bin/" + "h" * 5000, "h" * 80 + "…"),
}


def program_name_test(name, shown):
    def test(self):
        result = run_without_display("--suspend", name=name)
        self.assertEqual((result.returncode, result.stdout), (2, ""), result.stderr)
        self.assertEqual(result.stderr,
                         f"{shown}: unknown option '--suspend'; the options are {OPTIONS}\n")

    return test


for name, (started_as, shown) in PROGRAM_NAMES.items():
    setattr(WithoutDisplayTest, f"test_the_program_name_with_{name}_is_echoed_in_one_line",
            program_name_test(started_as, shown))


def read_settings(directory):
    with open(os.path.join(directory, "Halvora"), encoding="utf-8") as text:
        return dict(line.split("=", 1) for line in text.read().splitlines() if "=" in line)


def write_settings(directory, **keys):
    with open(os.path.join(directory, "Halvora"), "w", encoding="utf-8") as text:
        text.write("[TTimerForm]\n" + "".join(f"{key}={value}\n" for key, value in keys.items()))


def day_number(day):
    return (day - datetime.date(1899, 12, 30)).days


def seconds_of_day(value):
    """The time of day of a saved date-time value, in whole seconds."""
    return round((float(value) % 1) * 86400)


# What the settings file held before the run: the options must win over it.
RESTORED = {"CheckBoxOldApp_Checked": "False", "AppEdit_Text": "restored",
            "RadioGroupAction_ItemIndex": "2", "TimePickerRC_Time": "36597.5",
            "TimePickerRC_Date": "36597.5", "DatePicker_Checked": "True"}


class OptionsTest(DesktopTestCase):
    desktop_options = {"accessibility": True}

    def accessible(self, *arguments):
        text = read_accessible(self.desktop, *arguments)
        return text.strip() if text is not None else None

    def start(self, *arguments, restored=None, title="Halvora", **environment):
        settings = self.desktop.settings_directory()
        write_settings(settings, **(restored or RESTORED))
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            arguments=arguments,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **environment))
        return program, program.main_window(title=title)

    def exit_and_read_settings(self, program, window):
        ui.press(window, "ButtonClose", self.text_height)
        self.assertEqual(program.wait(20), 0, program.stderr())
        return read_settings(program.settings)

    def test_countdown_action_and_close_app_set_the_window_over_the_restored_settings(self):
        program, window = self.start("--countdown", "1:02:03", "--action", "reboot",
                                     "--close-app", "Editor")
        wait_for(lambda: self.accessible("text", "Countdown") == "01:02:03", 20,
                 "the countdown picker to read 01:02:03")
        self.assertEqual(self.accessible("checked", "ReBoot"), "checked")
        self.assertEqual(self.accessible("checked", "LogOff"), "unchecked")
        self.assertEqual(self.accessible("checked", "Close Old APPS"), "checked")
        self.assertEqual(self.accessible("text", "Application to close"), "Editor")
        self.assertEqual(window.title(), "Halvora", "nothing was started")
        saved = self.exit_and_read_settings(program, window)
        self.assertEqual(seconds_of_day(saved["TimePickerRC_Time"]), 3723)
        self.assertEqual(saved["RadioGroupAction_ItemIndex"], "1")
        self.assertEqual((saved["CheckBoxOldApp_Checked"], saved["AppEdit_Text"]),
                         ("True", "Editor"))

    def test_at_with_a_day_ticks_the_date_picker_and_no_close_app_unticks_the_closer(self):
        restored = dict(RESTORED, CheckBoxOldApp_Checked="True", DatePicker_Checked="False")
        program, window = self.start("--at", "2030-06-15 08:30", "--no-close-app",
                                     "--action", "LogOff", restored=restored)
        wait_for(lambda: self.accessible("checked", "Close Old APPS") == "unchecked", 20,
                 "Close Old APPS to be unticked")
        self.assertEqual(self.accessible("checked", "LogOff"), "checked")
        saved = self.exit_and_read_settings(program, window)
        self.assertEqual(int(float(saved["DatePicker_Date"])),
                         day_number(datetime.date(2030, 6, 15)))
        self.assertEqual(saved["DatePicker_Checked"], "True")
        self.assertEqual(seconds_of_day(saved["TimePickerRT_Time"]), 8 * 3600 + 30 * 60)
        self.assertEqual(saved["CheckBoxOldApp_Checked"], "False")
        self.assertEqual(saved["AppEdit_Text"], "restored", "the text is kept")
        self.assertEqual(saved["RadioGroupAction_ItemIndex"], "2")

    def test_at_without_a_day_unticks_the_date_picker_so_that_start_takes_today(self):
        program, window = self.start("--at", "23:59:59")
        wait_for(lambda: self.accessible("text", "Time") is not None, 20, "the window")
        saved = self.exit_and_read_settings(program, window)
        self.assertEqual(saved["DatePicker_Checked"], "False")
        self.assertEqual(seconds_of_day(saved["TimePickerRT_Time"]), 86399)

    def test_start_presses_start_and_the_countdown_ends_in_the_chosen_request(self):
        earlier = len(self.desktop.power_requests())
        program, window = self.start("--countdown", "0:00:01", "--action", "reboot", "--start",
                                     title="Timer Started ...")
        started = time.monotonic()
        wait_for(lambda: self.desktop.power_requests()[earlier:], 10, "a power request")
        self.assertLess(time.monotonic() - started, 2.5, "the request came late")
        self.assertEqual(self.desktop.power_requests()[earlier:], ["Reboot False"])
        wait_for(lambda: window.title() == "ReBoot", 10, "the caption of the expiry")

    def test_start_with_a_moment_already_past_starts_nothing_and_says_so_on_stderr(self):
        # Start only beeps then, which a terminal does not show: one line says why. The cases run
        # side by side, each in a program of its own.
        earlier = len(self.desktop.power_requests())
        cases = {}
        for arguments, line in (
                (["--at", "2026-12-31 23:59"], "2026-12-31 23:59 has passed"),
                (["--at", "00:00:01"], f"{datetime.date.today():%Y-%m-%d} 00:00:01 has passed"),
                (["--countdown", "0:00:00"], "the countdown is 0:00:00")):
            program, window = self.start(*arguments, "--start",
                                         QT_LOGGING_RULES="halvora.timer.debug=true")
            cases[tuple(arguments)] = program, window, f"halvora: {line}: nothing was started\n"
        for arguments, (program, window, expected) in cases.items():
            with self.subTest(arguments=arguments):
                # The clock ticks on after the line, as it does only while nothing counts down;
                # a countdown started all the same would have ended at this tick.
                wait_for(lambda: "tick NowTimer" in program.stderr().partition(expected)[2], 20,
                         "the line on stderr and the clock's tick after it")
                self.assertNotIn("tick TimerTL", program.stderr())
                self.assertEqual(window.title(), "Halvora")
                self.assertEqual(program.stderr().count("nothing was started"), 1)
        self.assertEqual(self.desktop.power_requests()[earlier:], [])
        for arguments, (program, window, _) in cases.items():
            with self.subTest(arguments=arguments):
                window.focus()  # in front of the others, whose windows may cover its buttons
                self.assertEqual(self.exit_and_read_settings(program, window)["AppEdit_Text"],
                                 "restored", "the window goes on as before")


if __name__ == "__main__":
    unittest.main(verbosity=2)
