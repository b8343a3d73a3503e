# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Measures the real program in a private desktop beside two windows of our own, built with the same
flags: an empty Qt Widgets window, and the program's controls at their places in plain Qt (the floor
that the program is held to). It prints each figure beside its target and its ratios to both. A
figure outside its target is reported, never failed on; a figure that could not be measured (an
expiry that did not log its split, fewer samples than asked) fails the run, saying what is missing.

The figures: the time from start to the window being viewable and the resident memory 1.5 s after
that, with and without a settings file, measured interleaved with the empty window; wake-ups per
second and CPU share, idle with the window active (the caret blinking) and inactive, and while
counting down; and the expiry error: how far the power request's receipt at the mocked logind lies
from the exact second on which the countdown expires, the countdown's arithmetic replayed, on an
idle machine, with every core busy, with 50 more windows open and with a notification server
(whose notification the expiry closes), split into the timer's lateness,
the window search, the choice of the session manager and the send from the moments the program
writes to its logging categories halvora.timer and halvora.expiry (off unless asked for).

With --baseline BUILD, the program of another build (an older commit) is measured the same way in
the same run, interleaved, for a before and after table; given more than once, each build in turn,
numbered in the order given, so that each of a row of commits shows what it saved. --starts-only
measures the start-up and the memory alone."""

import argparse
import collections
import contextlib
import itertools
import os
import re
import statistics
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from desktop import (LOGIND_MANAGER, NOTIFICATIONS, PrivateDesktop, Program,  # noqa: E402
                     end_with_parent, stop_process, wait_for)
import halvora_window as ui  # noqa: E402

START_RATIO = 1.05  # to the plain-Qt window's
MEMORY_RATIO = 1.01  # to the plain-Qt window's
IDLE_WAKEUPS = 1.1
OWN_PART_MS = 1.0
OWN_PART_CROWDED_MS = 1.5
OWN_PART_NOTIFIED_MS = 1.0
LATENESS_MS = 0.2
HOLD_SECONDS = 1.5
CROWD = 50
LOGGING = "halvora.timer.debug=true;halvora.expiry.debug=true"
TICK_STEP = 1000 / 86400000
FLOORS = ("empty", "plain")


def expiry_seconds(seconds, picker_day):
    """The tick, in seconds after Start, on which a countdown of `seconds` expires: the double
    arithmetic of the countdown replayed. The typed time joins the picker's whole-day part, Start
    moves it to day 1, the time left is that less one day plus one step, and every tick, the first
    at Start itself, takes one step off until no more than one step is left."""
    typed = picker_day + (seconds * 1000) / 86400000
    time_left = (1.0 + (typed - picker_day) - 1.0) + TICK_STEP
    tick = 0
    time_left -= TICK_STEP
    while not time_left <= TICK_STEP:
        tick += 1
        time_left -= TICK_STEP
    return tick


def thread_stats(pid):
    """CPU seconds to the nanosecond of all the process's threads, and the context switches by
    which each thread gave up the processor to wait (its wake-ups), by thread name."""
    cpu, switches = 0, collections.Counter()
    tasks = f"/proc/{pid}/task"
    for task in os.listdir(tasks):
        try:
            with open(f"{tasks}/{task}/schedstat", encoding="ascii") as schedstat:
                cpu += int(schedstat.read().split()[0])
            with open(f"{tasks}/{task}/comm", encoding="utf-8") as comm:
                name = "main" if task == str(pid) else comm.read().strip()
            with open(f"{tasks}/{task}/status", encoding="ascii") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        switches[name] += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return cpu / 1e9, switches


def activity(pid, seconds):
    """Wake-ups per second, in all and by thread, and CPU share of one core over the next
    seconds."""
    cpu, switches = thread_stats(pid)
    started = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - started
    cpu_after, switches_after = thread_stats(pid)
    by_thread = {name: (switches_after[name] - switches[name]) / elapsed
                 for name in switches_after}
    return sum(by_thread.values()), 100 * (cpu_after - cpu) / elapsed, by_thread


class MissingFigure(SystemExit):
    """A figure the run could not measure: the run fails with what was missing."""

    def __init__(self, what):
        super().__init__(f"bench: FAILED: {what}")


def duration_text(seconds):
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


class Crowd:
    """CROWD more windows on the desktop while inside."""

    def __init__(self, desktop, helper):
        self.desktop, self.helper, self.process = desktop, helper, None

    def __enter__(self):
        self.process = subprocess.Popen([self.helper, str(CROWD)], env=self.desktop.environment(),
                                        stdout=subprocess.PIPE, text=True,
                                        preexec_fn=end_with_parent)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the windows did not open")
        time.sleep(1)  # the window manager frames them
        return self

    def __exit__(self, *_):
        stop_process(self.process)


class NotificationServer:
    """A notification server on the session bus while inside, offering actions as a desktop's
    does."""

    def __init__(self, desktop):
        self.desktop, self.process = desktop, None

    def __enter__(self):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon",
             "-p", '{"capabilities": "body actions"}'], env=self.desktop.environment(),
            stdout=subprocess.DEVNULL, preexec_fn=end_with_parent)
        bus = dbus.bus.BusConnection(self.desktop.session_bus)
        wait_for(lambda: bus.name_has_owner(NOTIFICATIONS), 20, "the notification server")
        return self

    def __exit__(self, *_):
        stop_process(self.process)


class BusyCores:
    """One busy loop per core this process may run on, bounded in time, ended on leaving."""

    def __init__(self, limit_seconds):
        self.count = len(os.sched_getaffinity(0))
        self.limit_seconds = limit_seconds
        self.loops = []

    def __enter__(self):
        self.loops = [subprocess.Popen(["timeout", str(self.limit_seconds), "sh", "-c",
                                        "while :; do :; done"], preexec_fn=end_with_parent)
                      for _ in range(self.count)]
        return self

    def __exit__(self, *_):
        for loop in self.loops:
            stop_process(loop)


class Bench:
    def __init__(self, desktop, build, text_height):
        self.desktop = desktop
        self.time_to_map = os.path.join(build, "bench", "time-to-map")
        self.timed_click = os.path.join(build, "bench", "timed-click")
        self.many_windows = os.path.join(build, "bench", "many-windows")
        self.empty_window = os.path.join(build, "bench", "empty-qt-window")
        self.text_height = text_height
        self.receipts = desktop.path("power-off-receipts")
        # The moment of receipt, to the microsecond, on the clock that the click is timed on.
        desktop.logind_mock().AddMethod(
            LOGIND_MANAGER, "PowerOff", "b", "",
            f"open({self.receipts!r}, 'a').write('%.6f\\n' % time.time())")

    def start(self, program, settings):
        """Milliseconds to the viewable window and the resident MiB HOLD_SECONDS later."""
        output = subprocess.run(
            [self.time_to_map, str(HOLD_SECONDS), program],
            env=self.desktop.environment(HALVORA_SETTINGS_DIR=settings), check=True,
            capture_output=True, text=True, timeout=30).stdout.split()
        return float(output[0]), int(output[1]) / 1024

    def starts(self, programs, runs):
        """Each program started `runs` times, interleaved; Halvora without a settings file (a fresh
        directory each time) and with one (saved by its own first run, which is not counted)."""
        kept = {name: self.desktop.settings_directory() for name in programs}
        for name, program in programs.items():
            self.start(program, kept[name])  # writes the settings file at its end
        figures = {}
        for _ in range(runs):
            for name, program in programs.items():
                for condition, settings in (("no file", self.desktop.settings_directory()),
                                            ("file", kept[name])):
                    if name in FLOORS and condition == "file":
                        continue
                    figures.setdefault((name, condition), []).append(self.start(program,
                                                                                settings))
        return figures

    def start_countdown(self, window, seconds):
        """Sets the countdown by user input and clicks Start; returns the moment of the click."""
        ui.set_countdown(window, self.text_height, duration_text(seconds))
        x, y = ui.centre("ButtonStart", self.text_height)
        clicked = float(self.desktop.run(self.timed_click, window.id, str(x), str(y)))
        wait_for(lambda: window.title() == "Timer Started ...", 5, "the countdown to start")
        return clicked

    def expiry(self, window, seconds):
        """Runs one countdown to its end; returns the signed milliseconds from the exact second of
        its expiry to the power request's receipt. The duration must differ from the one set
        before: the picker then takes the typed time of day into its present whole-day part,
        which the first Start of a run moves from the stored layout's to 1."""
        known = self.receipt_count()
        started = self.start_countdown(window, seconds)
        wait_for(lambda: self.receipt_count() > known, seconds + 10, "the power-off request")
        with open(self.receipts, encoding="ascii") as receipts:
            received = float(receipts.read().split()[known])
        return 1000 * (received - started - expiry_seconds(seconds, 1.0))

    def receipt_count(self):
        if not os.path.exists(self.receipts):
            return 0
        with open(self.receipts, encoding="ascii") as receipts:
            return len(receipts.read().split())


def expiry_splits(stderr):
    """From the program's log, for each power request sent: the timer's lateness, the window
    search, the choice of the session manager, the send, the rest (the window's own expiry steps,
    its captions and colours, and the waits for the processor between the steps), and due moment
    to sent, in ms."""
    splits, tick, steps = [], None, {}
    for line in stderr.splitlines():
        found = re.search(r"tick TimerTL due (\d+) woke (\d+)", line)
        if found:
            tick, steps = (int(found[1]), int(found[2])), {}
            continue
        found = re.search(r"halvora\.expiry: ([a-z-]+) (\d+)", line)
        if not found or tick is None:
            continue
        steps[found[1]] = int(found[2])
        if found[1] == "power-sent":
            due, woke = tick
            search = steps.get("search-end", woke) - steps.get("search-begin", woke)
            lateness = (woke - due) / 1000
            choice = (steps["power-chosen"] - steps["power-begin"]) / 1000
            send = (steps["power-sent"] - steps["power-chosen"]) / 1000
            own = (steps["power-sent"] - due) / 1000
            splits.append((lateness, search / 1000, choice, send,
                           own - lateness - search / 1000 - choice - send, own))
            tick = None
    return splits


def median_max(values):
    return statistics.median(values), max(values)


def row(name, measured, target="", met=None):
    verdict = "" if met is None else ("meets target" if met else "OUTSIDE TARGET")
    print(f"  {name:<50} {measured:>26}  {target:<24} {verdict}")


def expiries_logged(program, log_from, countdowns, what):
    """The splits of the countdowns that the program's log holds past `log_from`; fails the run
    unless there are as many as were run."""
    def logged():
        found = expiry_splits(program.stderr()[log_from:])
        return found if len(found) >= countdowns else None

    try:
        return wait_for(logged, 5, "the expiries' log")[:countdowns]
    except TimeoutError:
        found = expiry_splits(program.stderr()[log_from:])
        tail = "\n".join(program.stderr()[log_from:].splitlines()[-12:])
        raise MissingFigure(f"{what}: {len(found)} of {countdowns} expiries logged their split "
                            f"(halvora.timer and halvora.expiry); the log ends:\n{tail}") from None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the build directory (default: build)")
    parser.add_argument("--baseline", action="append", default=[],
                        help="a build directory of an older commit, measured too; may be repeated")
    parser.add_argument("--quick", action="store_true",
                        help="fewer starts and countdowns, shorter windows of measurement")
    parser.add_argument("--starts-only", action="store_true",
                        help="the start-up and the memory alone")
    parser.add_argument("--starts", type=int, metavar="N",
                        help="starts of each program and condition (default: 11, quick: 5); more "
                             "give medians that move less from one run to the next")
    arguments = parser.parse_args()
    starts, window_seconds, countdowns = (5, 5, 5) if arguments.quick else (11, 20, 11)
    if arguments.starts is not None:
        if arguments.starts < 1:
            parser.error("--starts must be at least 1")
        starts = arguments.starts
    # Alternating from one countdown to the next, so that each sets a new duration; both expire
    # on their own second.
    durations = itertools.cycle((4, 5))
    build = os.path.abspath(arguments.build)
    programs = {"empty": os.path.join(build, "bench", "empty-qt-window"),
                "plain": os.path.join(build, "bench", "plain-qt-window"),
                "Halvora": os.path.join(build, "tests", "e2e", "halvora-private-settings")}
    baselines = {("baseline" if len(arguments.baseline) == 1 else f"baseline {number}"): baseline
                 for number, baseline in enumerate(arguments.baseline, start=1)}
    for name, baseline in baselines.items():
        programs[name] = os.path.join(os.path.abspath(baseline), "tests", "e2e",
                                      "halvora-private-settings")
    halvoras = [name for name in programs if name not in FLOORS]

    with PrivateDesktop() as desktop:
        text_height = ui.window_font_text_height(
            desktop, os.path.join(build, "tests", "e2e", "window-font-height"))
        bench = Bench(desktop, build, text_height)
        cores = len(os.sched_getaffinity(0))
        print(f"On a private X server with openbox, {cores} cores"
              + (" (quick run)" if arguments.quick else ""), flush=True)
        for name, baseline in baselines.items():
            print(f"{name}: {baseline}")
        start_figures = bench.starts(programs, starts)
        for key, figures in start_figures.items():
            if len(figures) != starts:
                raise MissingFigure(f"{key}: {len(figures)} of {starts} starts measured")

        if arguments.starts_only:
            report_starts(halvoras, start_figures, starts)
            return
        activities, expiries, splits = {}, {}, {}
        for floor, title in (("empty", "Empty"), ("plain", "Plain")):
            with Program(desktop, programs[floor]) as program:
                program.main_window(title=title).focus()
                time.sleep(2)
                activities[(floor, "active")] = activity(program.pid, window_seconds)
        conditions = (("idle", None), (f"{cores} cores busy", lambda: BusyCores(countdowns * 10 + 10)),
                      (f"{CROWD} more windows", lambda: Crowd(desktop, bench.many_windows)),
                      ("notification server", lambda: NotificationServer(desktop)))
        for name in halvoras:
            with Program(desktop, programs[name], QT_LOGGING_RULES=LOGGING) as program:
                window = program.main_window()
                time.sleep(2)  # the start-up's own work is over
                window.focus()  # the focus in the time picker: its caret blinks
                time.sleep(0.5)
                activities[(name, "idle, active")] = activity(program.pid, window_seconds)
                ui.press(window, "ButtonCancel", text_height)  # the focus on a button: no caret
                time.sleep(0.5)
                activities[(name, "idle, active, no caret")] = activity(program.pid,
                                                                        window_seconds)
                with Crowd(desktop, bench.many_windows):  # the last one opened takes the focus
                    activities[(name, "idle, inactive")] = activity(program.pid, window_seconds)
                window.focus()
                bench.start_countdown(window, window_seconds + 30)
                with Crowd(desktop, bench.many_windows):
                    time.sleep(1)
                    activities[(name, "counting, inactive")] = activity(program.pid,
                                                                        window_seconds)
                window.focus()
                ui.press(window, "ButtonCancel", text_height)
                for condition, surroundings in conditions:
                    log_from = len(program.stderr())
                    with surroundings() if surroundings else contextlib.nullcontext():
                        window.focus()
                        expiries[(name, condition)] = [bench.expiry(window, next(durations))
                                                       for _ in range(countdowns)]
                    splits[(name, condition)] = expiries_logged(program, log_from, countdowns,
                                                                f"{name}, {condition}")

    report(halvoras, start_figures, activities, expiries, splits, countdowns, starts)


def floors_text(value, floors, unit):
    empty, plain = floors
    return f"{value:.1f} {unit} ({value / empty:.2f}x empty, {value / plain:.2f}x plain)"


def report_starts(halvoras, start_figures, starts):
    def medians(name, condition):
        figures = start_figures[(name, condition)]
        return (statistics.median(ms for ms, _ in figures),
                statistics.median(mb for _, mb in figures))

    (empty_ms, empty_mb), (plain_ms, plain_mb) = medians("empty", "no file"), \
        medians("plain", "no file")
    print(f"\nStart-up, medians of {starts} interleaved starts")
    row("empty Qt window: start to mapped", f"{empty_ms:.1f} ms")
    row(f"empty Qt window: resident {HOLD_SECONDS} s after", f"{empty_mb:.1f} MiB")
    row("plain-Qt window: start to mapped", floors_text(plain_ms, (empty_ms, plain_ms), "ms"))
    row(f"plain-Qt window: resident {HOLD_SECONDS} s after",
        floors_text(plain_mb, (empty_mb, plain_mb), "MiB"))
    for name in halvoras:
        for condition in ("no file", "file"):
            ms, mb = medians(name, condition)
            row(f"{name}, {'no settings file' if condition == 'no file' else 'settings file'}:"
                " start to mapped", floors_text(ms, (empty_ms, plain_ms), "ms"),
                f"<= {START_RATIO}x plain", ms / plain_ms <= START_RATIO)
            row("  resident memory", floors_text(mb, (empty_mb, plain_mb), "MiB"),
                f"<= {MEMORY_RATIO}x plain", mb / plain_mb <= MEMORY_RATIO)


def report(halvoras, start_figures, activities, expiries, splits, countdowns, starts):
    report_starts(halvoras, start_figures, starts)
    print("\nWake-ups per second and CPU share of one core")
    for floor in FLOORS:
        wakeups, cpu, _ = activities[(floor, "active")]
        row(f"{floor} Qt window, active", f"{wakeups:.2f}/s, {cpu:.4f} %")
    for name in halvoras:
        for condition in ("idle, active", "idle, active, no caret", "idle, inactive",
                          "counting, inactive"):
            wakeups, cpu, by_thread = activities[(name, condition)]
            target = f"<= {IDLE_WAKEUPS}/s" if condition != "idle, active" else ""
            row(f"{name}, {condition}", f"{wakeups:.2f}/s, {cpu:.4f} %", target,
                wakeups <= IDLE_WAKEUPS if target else None)
            row("  by thread", ", ".join(f"{thread} {rate:.1f}"
                                         for thread, rate in sorted(by_thread.items())))
        caret = activities[(name, "idle, active")][0] - \
            activities[(name, "idle, active, no caret")][0]
        row("  of which the caret's blinking (Qt's)", f"{caret:.2f}/s")

    print("\nExpiry of countdowns of 4 s and 5 s in turn: the power request's receipt at the"
          " mocked logind against the exact second of the expiry, median and maximum of"
          f" {countdowns}")
    own_targets = {"idle": OWN_PART_MS, f"{CROWD} more windows": OWN_PART_CROWDED_MS,
                   "notification server": OWN_PART_NOTIFIED_MS}
    for name in halvoras:
        for (program, condition), errors in expiries.items():
            if program != name:
                continue
            median, most = median_max(errors)
            row(f"{name}, {condition}", f"{median:+.2f} ms, max {most:+.2f}")
            row("  each", ", ".join(f"{e:+.1f}" for e in errors) + " ms")
            own_target = own_targets.get(condition)
            columns = list(zip(*splits[(name, condition)]))
            for label, values, target in (
                    ("timer's lateness", columns[0], LATENESS_MS),
                    ("window search", columns[1], None),
                    ("choice of the session manager", columns[2], None),
                    ("send", columns[3], None),
                    ("the rest: the window's own steps", columns[4], None),
                    ("own part: due moment to request sent", columns[5], own_target)):
                median, most = median_max(values)
                row(f"  {label}", f"{median:.3f} ms, max {most:.3f}",
                    f"median <= {target} ms" if target else "",
                    median <= target if target else None)


if __name__ == "__main__":
    main()
