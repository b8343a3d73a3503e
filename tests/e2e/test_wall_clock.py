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
# How long before its moment a case sets the wall clock, so that the test's patience is all that
# waits. The program acts at the first of its one-second ticks that finds a second or less left: at
# most a second early. Set this far before, the moment comes no sooner than the second tick after
# the setting, and a program that acted at the setting or at the first tick after it would act at
# least one and a half seconds early, outside the tolerance of a second.
BEFORE = 2.5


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

    def wait_for_time_left(self, pattern, what):
        """Waits until the window's time left matches the pattern, as the program's tick shows it,
        or until the program has acted, which the caller's assertion then names."""
        wait_for(lambda: self.requests() or [left for left in self.labels("Time Left")
                                             if re.match(pattern, left)], 10, what)

    def set_wall_clock_before(self, moment):
        self.set_wall_clock(moment - BEFORE)

    def assert_acts_at(self, moment, timeout=10):
        [acted] = wait_for(self.requests, timeout, "the power request")
        self.assertLessEqual(abs(acted - moment), 1.0,
                             f"acted at {acted - moment:+.3f} s from the moment")


class DaylightSavingTest(WallClock):
    def test_spring_forward_acts_at_the_wall_clock_moment_not_an_hour_later(self):
        self.start(BERLIN, instant(BERLIN, 2027, 3, 28, 1, 59, 30), "03:00:00")
        # half a minute of real time, the skipped hour left out
        self.assertRegex(self.time_left(), r"^00:00:[0-3]\d$")
        moment = instant(BERLIN, 2027, 3, 28, 3, 0, 0)
        # from here the wall clock runs through the change to the moment
        self.set_wall_clock_before(moment)
        self.assert_acts_at(moment)

    def test_autumn_counts_the_hour_the_clocks_go_back(self):
        self.start(BERLIN, instant(BERLIN, 2027, 10, 31, 2, 59, 30), "03:00:00")
        self.assertRegex(self.time_left(), r"^01:00:[0-3]\d$")
        # through the first reading of 03:00, where the clocks go back to 02:00: the count goes on.
        # The last second before it comes after the setting, so that a tick falls into it, where a
        # program that compared the readings of the clock would find a second left and act.
        last_second = instant(BERLIN, 2027, 10, 31, 2, 59, 59)
        self.set_wall_clock(last_second - 0.2)
        # the count into the repeated hour shows no sooner than the change
        time.sleep(1.2)
        self.wait_for_time_left(r"^00:59:5\d$", "the count into the repeated hour")
        self.assertEqual(self.requests(), [], "acted where the clocks go back")
        moment = instant(BERLIN, 2027, 10, 31, 3, 0, 0)
        self.set_wall_clock_before(moment)
        self.assert_acts_at(moment)


class WallClockSetTest(WallClock):
    def test_a_wall_clock_set_forward_acts_at_its_moment(self):
        self.start(BERLIN, instant(BERLIN, 2027, 6, 15, 12, 0, 0), "13:00:00")
        moment = instant(BERLIN, 2027, 6, 15, 13, 0, 0)
        # forward by an hour, less the seconds that the test then waits
        self.set_wall_clock_before(moment)
        self.assert_acts_at(moment)

    def test_a_wall_clock_set_back_an_hour_acts_when_it_reaches_the_moment_again(self):
        # the moment three seconds on, as the window shows a fraction of a second after the start:
        # the wall clock is set back well before the last second, where a tick may act
        self.start(BERLIN, instant(BERLIN, 2027, 6, 15, 12, 0, 0), "12:00:03")
        moment = instant(BERLIN, 2027, 6, 15, 12, 0, 3)
        # when the moment comes by elapsed time from Start, and half a second more, on the
        # machine's own clock, by which the mocked logind logs the request
        by_elapsed_time = time.time() + moment + 0.5 - self.wall_clock()
        self.set_wall_clock(self.wall_clock() - 3600)
        # an hour more than the seconds left, from the first tick after the setting on
        self.wait_for_time_left(r"^(01:00:0\d|00:59:5\d)$", "the hour that the clock was set back")
        # back to just before the moment, so far before it that the program, acting up to a
        # second early, acts only after the moment by elapsed time
        self.set_wall_clock(moment - max(BEFORE, by_elapsed_time - time.time() + 1.1))
        wait_for(self.requests, 10, "the power request")
        self.assertGreater(min(self.logged_requests()[self.earlier_requests:]), by_elapsed_time,
                           "acted by elapsed time")
        self.assert_acts_at(moment)


class TimeZoneTest(WallClock):
    def test_a_new_time_zone_shows_in_the_clock_and_sets_the_moment(self):
        zone = self.desktop.path(f"zone-{time.monotonic_ns()}")
        shutil.copyfile(os.path.join(ZONES, LONDON), zone)
        self.start(zone, instant(LONDON, 2027, 6, 15, 13, 0, 0), "14:00:30")
        self.assertRegex(self.time_left(), r"^01:00:[0-3]\d$")
        # replaced as a package or a desktop's settings replace it: a new file renamed over it
        shutil.copyfile(os.path.join(ZONES, BERLIN), zone + ".new")
        os.replace(zone + ".new", zone)
        changed = self.wall_clock()
        shown = wait_for(lambda: [label for label in self.labels("Current Time")
                                  if label.startswith("14:")], 5, "the clock in the new zone")
        self.assertIn(shown[0], {reading(BERLIN, changed + seconds) for seconds in (0, 1, 2)})
        moment = instant(BERLIN, 2027, 6, 15, 14, 0, 30)
        self.set_wall_clock_before(moment)
        self.assert_acts_at(moment)


if __name__ == "__main__":
    unittest.main(verbosity=2)
