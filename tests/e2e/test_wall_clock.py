# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A clock time is kept by the wall clock of the system's time zone: the real program acts when its
wall clock reads the moment, across a daylight-saving change, with the wall clock set forward or
back while it counts, and after a change of the time zone, whose time its clock shows. The
program's wall clock is moved by wall-clock-shift.so, preloaded into it: only CLOCK_REALTIME moves,
and the elapsed clocks that its timers run on keep their pace, as when the machine's clock is set.
The moment of the action is the mocked logind's own time of the PowerOff request, on the
program's wall clock."""

import os
import re
import shutil
import time
import unittest
from datetime import datetime
from zoneinfo import ZoneInfo

import halvora_window as ui
from desktop import PrivateDesktop, Program, read_accessible, wait_for

PROGRAM = os.environ["HALVORA_PROGRAM"]
HELPERS = os.environ["HALVORA_E2E_HELPERS"]
SHIFT = os.path.join(HELPERS, "wall-clock-shift.so")
ZONES = "/usr/share/zoneinfo"
BERLIN = "Europe/Berlin"
LONDON = "Europe/London"


def instant(zone, *fields, fold=0):
    """Seconds since the epoch at which the zone's clocks read the fields; fold=1 for the second
    of two readings where the clocks go back."""
    return datetime(*fields, tzinfo=ZoneInfo(zone), fold=fold).timestamp()


def reading(zone, seconds):
    """The zone's clocks at the instant, as the window shows them."""
    return datetime.fromtimestamp(seconds, ZoneInfo(zone)).strftime("%H:%M:%S")


class WallClock(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.enterClassContext(PrivateDesktop())
        cls.desktop.start_accessibility()

    def setUp(self):
        self.earlier_requests = len(self.logged_requests())
        self.offset_file = self.desktop.path(f"wall-clock-{time.monotonic_ns()}")
        self.offset = 0

    def set_wall_clock(self, seconds):
        """From now on the program's wall clock reads `seconds` since the epoch, and runs on."""
        self.offset = round(seconds * 1e9) - time.time_ns()
        written = self.offset_file + ".new"
        with open(written, "w") as file:
            file.write(str(self.offset))
        os.replace(written, self.offset_file)

    def wall_clock(self):
        return (time.time_ns() + self.offset) / 1e9

    def start(self, zone, wall_clock, at):
        """The program in the zone (a TZ value), its wall clock at `wall_clock`, started for the
        clock time `at` with --start."""
        self.set_wall_clock(wall_clock)
        program = self.enterContext(Program(
            self.desktop, PROGRAM, arguments=("--at", at, "--start"), TZ=zone, LD_PRELOAD=SHIFT,
            HALVORA_WALL_CLOCK_OFFSET=self.offset_file, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        program.main_window(title="Timer Started ...")
        return program

    def logged_requests(self):
        """The mocked logind's times of the PowerOff requests, on its own clock."""
        with open(self.desktop.logind_log, encoding="utf-8") as log:
            return [float(found[1]) for found in
                    (re.match(r"(\d+\.\d+) PowerOff\b", line) for line in log) if found]

    def requests(self):
        """The PowerOff requests of this test, each at its time on the program's wall clock."""
        return [logged + self.offset / 1e9
                for logged in self.logged_requests()[self.earlier_requests:]]

    def labels(self, box):
        labels = read_accessible(self.desktop, "labels", box) or ""
        return [label for label in labels.splitlines() if re.search(r"\d\d:\d\d:\d\d$", label)]

    def time_left(self):
        """The time left as the window shows it, days and all."""
        return wait_for(lambda: self.labels("Time Left"), 10, "the time left")[0]

    def assert_acts_at(self, moment, timeout=10):
        [acted] = wait_for(self.requests, timeout, "the power request")
        self.assertLessEqual(abs(acted - moment), 1.0,
                             f"acted at {acted - moment:+.3f} s from the moment")

    def assert_no_action_until(self, seconds):
        """Nothing is requested until the wall clock reads `seconds`."""
        time.sleep(max(0.0, seconds - self.wall_clock()))
        self.assertEqual(self.requests(), [], "acted before the wall clock reached the moment")


class DaylightSavingTest(WallClock):
    def test_spring_forward_acts_at_the_wall_clock_moment_not_an_hour_later(self):
        self.start(BERLIN, instant(BERLIN, 2027, 3, 28, 1, 59, 52), "03:00:00")
        self.assertRegex(self.time_left(), r"^00:00:0\d$")
        self.assert_acts_at(instant(BERLIN, 2027, 3, 28, 3, 0, 0))

    def test_autumn_counts_the_hour_the_clocks_go_back(self):
        self.start(BERLIN, instant(BERLIN, 2027, 10, 31, 2, 59, 52), "03:00:00")
        self.assertRegex(self.time_left(), r"^01:00:0\d$")
        # past 03:00 of the first reading of 02:59:52, and a second more
        self.assert_no_action_until(instant(BERLIN, 2027, 10, 31, 2, 0, 1, fold=1))
        # the test's own patience: the wall clock set on to a few seconds before the moment
        self.set_wall_clock(instant(BERLIN, 2027, 10, 31, 2, 59, 57, fold=1))
        self.assert_acts_at(instant(BERLIN, 2027, 10, 31, 3, 0, 0))


class WallClockSetTest(WallClock):
    def test_a_wall_clock_set_forward_an_hour_acts_at_its_moment(self):
        self.start(BERLIN, instant(BERLIN, 2027, 6, 15, 12, 0, 0), "13:00:08")
        self.set_wall_clock(self.wall_clock() + 3600)
        self.assert_acts_at(instant(BERLIN, 2027, 6, 15, 13, 0, 8))

    def test_a_wall_clock_set_back_an_hour_acts_when_it_reaches_the_moment_again(self):
        started = time.monotonic()
        self.start(BERLIN, instant(BERLIN, 2027, 6, 15, 12, 0, 0), "12:00:08")
        self.set_wall_clock(self.wall_clock() - 3600)
        # the moment by elapsed time from Start, and a second more
        time.sleep(max(0.0, started + 9 - time.monotonic()))
        self.assertEqual(self.requests(), [], "acted by elapsed time")
        self.assertRegex(self.time_left(), r"^00:5\d:\d\d$")
        self.set_wall_clock(instant(BERLIN, 2027, 6, 15, 12, 0, 5))
        self.assert_acts_at(instant(BERLIN, 2027, 6, 15, 12, 0, 8))


class TimeZoneTest(WallClock):
    def test_a_new_time_zone_shows_in_the_clock_and_sets_the_moment(self):
        zone = self.desktop.path(f"zone-{time.monotonic_ns()}")
        shutil.copyfile(os.path.join(ZONES, LONDON), zone)
        self.start(zone, instant(LONDON, 2027, 6, 15, 13, 0, 0), "14:00:08")
        self.assertRegex(self.time_left(), r"^01:00:0\d$")
        # replaced as a package or a desktop's settings replace it: a new file renamed over it
        shutil.copyfile(os.path.join(ZONES, BERLIN), zone + ".new")
        os.replace(zone + ".new", zone)
        changed = self.wall_clock()
        shown = wait_for(lambda: [label for label in self.labels("Current Time")
                                  if label.startswith("14:")], 5, "the clock in the new zone")
        self.assertIn(shown[0], {reading(BERLIN, changed + seconds) for seconds in (0, 1, 2)})
        self.assert_acts_at(instant(BERLIN, 2027, 6, 15, 14, 0, 8))


if __name__ == "__main__":
    unittest.main(verbosity=2)
