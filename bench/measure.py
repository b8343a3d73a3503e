"""Measures the real program in a private desktop and prints each figure beside its target. A figure
outside its target is reported, never failed on.

The figures: the time from start to the window being viewable (median of several starts); the
program's peak resident memory; its CPU time while idle and while counting down, as a share of one
core; and the expiry error: how far from the nearest whole second after the click on Start the power
request reaches the mocked logind, on an idle machine and with every core busy (the median of three
countdowns each)."""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from desktop import (LOGIND_MANAGER, PrivateDesktop, Program, end_with_parent,  # noqa: E402
                     stop_process, wait_for)
import halvora_window as ui  # noqa: E402

TARGET_START_MS = 150
TARGET_PEAK_MB = 40
TARGET_COUNTING_PERCENT = 0.1
TARGET_EXPIRY_MS = 20


def cpu_seconds(pid):
    """User and system time of all the process's threads, from /proc/PID/stat (clock ticks)."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def scheduled_seconds(pid):
    """The same to the nanosecond, from the scheduler's statistics of the threads still running."""
    tasks = f"/proc/{pid}/task"
    total = 0
    for task in os.listdir(tasks):
        with open(f"{tasks}/{task}/schedstat", encoding="ascii") as schedstat:
            total += int(schedstat.read().split()[0])
    return total / 1e9


def cpu_percent(pid, seconds):
    """The share of one core the process used over the next seconds: from /proc/PID/stat, and
    from the scheduler's statistics."""
    before = cpu_seconds(pid), scheduled_seconds(pid)
    started = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - started
    return (100 * (cpu_seconds(pid) - before[0]) / elapsed,
            100 * (scheduled_seconds(pid) - before[1]) / elapsed)


def peak_resident_mb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmHWM in /proc status")


def duration_text(seconds):
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


class Bench:
    def __init__(self, desktop, build, text_height):
        self.desktop = desktop
        # the program with its settings in the private desktop, not in the machine's own directory
        self.program = os.path.join(build, "tests", "e2e", "halvora-private-settings")
        self.time_to_map = os.path.join(build, "bench", "time-to-map")
        self.timed_click = os.path.join(build, "bench", "timed-click")
        self.text_height = text_height
        self.receipts = desktop.path("power-off-receipts")
        # The moment of receipt, to the microsecond, on the clock that the click is timed on.
        desktop.logind_mock().AddMethod(
            LOGIND_MANAGER, "PowerOff", "b", "",
            f"open({self.receipts!r}, 'a').write('%.6f\\n' % time.time())")

    def start_times_ms(self, runs):
        return [float(self.desktop.run(self.time_to_map, self.program)) for _ in range(runs)]

    def start_countdown(self, window, seconds):
        """Sets the countdown by user input and clicks Start; returns the moment of the click."""
        ui.set_countdown(window, self.text_height, duration_text(seconds))
        x, y = ui.centre("ButtonStart", self.text_height)
        clicked = float(self.desktop.run(self.timed_click, window.id, str(x), str(y)))
        wait_for(lambda: window.title() == "Timer Started ...", 5, "the countdown to start")
        return clicked

    def expiry_error_ms(self, window, seconds):
        """Runs one countdown to its end; returns the signed distance of the power request's receipt
        from the nearest whole second after Start, and the whole seconds."""
        known = self.receipt_count()
        started = self.start_countdown(window, seconds)
        wait_for(lambda: self.receipt_count() > known, seconds + 10, "the power-off request")
        with open(self.receipts, encoding="ascii") as receipts:
            elapsed = float(receipts.read().split()[known]) - started
        # the first tick after which at most one second is left
        if round(elapsed) not in (seconds - 1, seconds):
            raise RuntimeError(f"a countdown of {seconds} s ended after {elapsed:.3f} s: the "
                               "duration typed in did not take")
        return 1000 * (elapsed - round(elapsed)), round(elapsed)

    def receipt_count(self):
        if not os.path.exists(self.receipts):
            return 0
        with open(self.receipts, encoding="ascii") as receipts:
            return len(receipts.read().split())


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


def row(name, measured, target="", met=None):
    verdict = "" if met is None else ("meets target" if met else "OUTSIDE TARGET")
    print(f"  {name:<52} {measured:>12}  {target:<14} {verdict}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the build directory (default: build)")
    parser.add_argument("--quick", action="store_true",
                        help="10 s windows and a 10 s countdown instead of 60 s and 30 s")
    arguments = parser.parse_args()
    window_seconds, countdown_seconds, starts = (10, 10, 5) if arguments.quick else (60, 30, 10)
    countdowns = 3  # per condition; the machine is shared, so the median is the figure
    build = os.path.abspath(arguments.build)

    with PrivateDesktop() as desktop:
        text_height = ui.window_font_text_height(
            desktop, os.path.join(build, "tests", "e2e", "window-font-height"))
        bench = Bench(desktop, build, text_height)
        cores = len(os.sched_getaffinity(0))
        print(f"Halvora on a private X server, {cores} cores"
              + (" (quick run)" if arguments.quick else ""))

        start_ms = bench.start_times_ms(starts)
        with Program(desktop, bench.program) as program:
            window = program.main_window()
            time.sleep(2)  # the start-up's own work is over
            idle = cpu_percent(program.pid, window_seconds)
            bench.start_countdown(window, window_seconds + 30)
            time.sleep(2)
            counting = cpu_percent(program.pid, window_seconds)
            ui.press(window, "ButtonCancel", text_height)
            expiry_idle = [bench.expiry_error_ms(window, countdown_seconds)
                           for _ in range(countdowns)]
            with BusyCores(countdowns * (countdown_seconds + 10) + 10):
                expiry_busy = [bench.expiry_error_ms(window, countdown_seconds)
                               for _ in range(countdowns)]
            peak = peak_resident_mb(program.pid)

    median = statistics.median(start_ms)
    row(f"start to window mapped (median of {starts})", f"{median:.1f} ms",
        f"<= {TARGET_START_MS} ms", median <= TARGET_START_MS)
    row("  fastest, slowest", f"{min(start_ms):.0f}, {max(start_ms):.0f} ms")
    row("peak resident memory (VmHWM)", f"{peak:.1f} MB", f"<= {TARGET_PEAK_MB} MB",
        peak <= TARGET_PEAK_MB)
    for label, (ticks, scheduled), target in (
            (f"CPU idle, {window_seconds} s", idle, None),
            (f"CPU counting down, {window_seconds} s", counting, TARGET_COUNTING_PERCENT)):
        row(label + ", /proc/PID/stat", f"{ticks:.3f} %",
            f"<= {target} %" if target else "of one core", ticks <= target if target else None)
        row("  the same from schedstat", f"{scheduled:.4f} %")
    for label, runs in ((f"expiry error, {countdown_seconds} s, idle machine", expiry_idle),
                        (f"expiry error, {countdown_seconds} s, {cores} cores busy", expiry_busy)):
        error = statistics.median(error for error, _ in runs)
        row(f"{label} (median of {len(runs)})", f"{error:+.1f} ms",
            f"within {TARGET_EXPIRY_MS} ms", abs(error) <= TARGET_EXPIRY_MS)
        row("  each run", ", ".join(f"{error:+.1f}" for error, _ in runs) + " ms")
        row("  request after Start", ", ".join(f"{whole}" for _, whole in runs) + " s")


if __name__ == "__main__":
    main()
