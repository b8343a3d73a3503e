# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The group boxes of the real program as a user sees them on a real X server: no line of a box's
frame runs through the text of a label, of the check box or of a radio item, at 96 and 120 pixels
per inch and at a scale factor of 2. The controls' rectangles are read over AT-SPI, as an assistive
tool reads them, and the pixels from a screenshot of the screen."""

import os
import re
import unittest

from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase

# Each screen: the X resources a desktop sets, and the program's environment. At 120 ppi Qt scales
# the whole window by 1.25 over a layout for 96; without that, the layout itself is for 120.
SCREENS = {
    "96_ppi": ({}, {}),
    "120_ppi": ({"Xft.dpi": "120"}, {}),
    "120_ppi_laid_out_for_120": ({"Xft.dpi": "120"}, {"QT_ENABLE_HIGHDPI_SCALING": "0"}),
    "scale_factor_2": ({}, {"QT_SCALE_FACTOR": "2"}),
}


class Screenshot:
    """The screen's pixels, from a binary PPM file."""

    def __init__(self, path):
        with open(path, "rb") as image:
            data = image.read()
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not header:
            raise ValueError(f"{path} is not an 8-bit binary PPM image")
        self.width, self.height = int(header[1]), int(header[2])
        self.pixels = data[header.end():]

    def at(self, x, y):
        offset = 3 * (y * self.width + x)
        return self.pixels[offset:offset + 3]


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"


class Extents:
    """The window's objects over AT-SPI, their rectangles brought to screen pixels: the program
    may report them in its own logical pixels, which a scale factor makes smaller than the
    screen's."""

    def __init__(self, lines, window_on_screen):
        self.objects = []
        for line in lines:
            role, name, *numbers = line.split("\t")
            self.objects.append((role, name, Rect(*(int(n) for n in numbers))))
        reported = max((rect for role, name, rect in self.objects if name == "Halvora"),
                       key=lambda rect: rect.width * rect.height)
        self.ratio = window_on_screen.width / reported.width
        self.reported = reported
        self.window = window_on_screen

    def on_screen(self, rect):
        return Rect(self.window.x + round((rect.x - self.reported.x) * self.ratio),
                    self.window.y + round((rect.y - self.reported.y) * self.ratio),
                    round(rect.width * self.ratio), round(rect.height * self.ratio))

    def of_role(self, role, name=None):
        """(role, name, rectangle on the screen) of each object of that role and name."""
        return [(role, found, self.on_screen(rect)) for has, found, rect in self.objects
                if has == role and (name is None or found == name)]


class Frame:
    """Where the lines of a group box's frame run, found in the screenshot: from each edge of the
    box inward (from its top, at its right-hand end, clear of the caption), the first pixels that
    differ from the background and those right after them that differ from it too."""

    def __init__(self, shot, box, ratio):
        self.box = box
        inset = round(4 * ratio)
        column, row = box.x + box.width - inset, box.y + box.height // 2
        background = shot.at(column, box.y)

        def line(points):
            found = []
            for point in points:
                if shot.at(*point) != background:
                    found.append(point)
                elif found:
                    break
            return found

        down = range(box.y, box.y + box.height)
        across = range(box.x, box.x + box.width)
        self.top = [y for _, y in line([(column, y) for y in down])]
        self.left = [x for x, _ in line([(x, row) for x in across])]
        self.right = [x for x, _ in line([(x, row) for x in reversed(across)])]
        self.bottom = [y for _, y in line([(box.x + box.width // 2, y) for y in reversed(down)])]

    def holds(self, rect):
        centre_x, centre_y = rect.x + rect.width // 2, rect.y + rect.height // 2
        return (self.box.x <= centre_x < self.box.x + self.box.width and
                self.box.y <= centre_y < self.box.y + self.box.height)

    def lines_in(self, rect):
        """The frame's rows and columns that pass through `rect`."""
        rows = [y for y in self.top + self.bottom if rect.y <= y < rect.y + rect.height]
        columns = [x for x in self.left + self.right if rect.x <= x < rect.x + rect.width]
        return rows, columns


class GroupFrameTest(DesktopTestCase):
    desktop_options = {"accessibility": True}
    measures_window_font = False

    def extents(self):
        lines = (read_accessible(self.desktop, "extents") or "").splitlines()
        # readable once the group boxes and what they hold are there
        return lines if sum(line.startswith("panel\t") for line in lines) == 5 else None


def frame_test(resources, environment):
    def test(self):
        self.desktop.set_resources(resources)
        settings = self.desktop.settings_directory()
        with open(os.path.join(settings, "Halvora"), "w", encoding="utf-8") as text:
            # the whole window on the screen
            text.write("[TTimerForm]\nNormPos=0,0,1000,300\n")
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **environment))
        window = program.main_window()
        lines = wait_for(self.extents, 20, "the window's objects over AT-SPI")
        extents = Extents(lines, Rect(*window.client_area()))
        path = self.desktop.path("frames.ppm")
        self.desktop.run("import", "-window", "root", "-depth", "8", path)
        shot = Screenshot(path)

        frames = [Frame(shot, box, extents.ratio) for _, _, box in extents.of_role("panel")]
        self.assertEqual(len(frames), 5, lines)
        for frame in frames:
            self.assertTrue(frame.top and frame.left and frame.right and frame.bottom,
                            f"a frame on each side of the box at {frame.box}")
        # the labels "Date", "Time", "Time" and the two big ones; "Close Old APPS"; the actions
        texts = (extents.of_role("label") + extents.of_role("check box", "Close Old APPS") +
                 extents.of_role("radio button"))
        self.assertEqual(len(texts), 9, lines)
        for _, name, rect in texts:
            for frame in frames:
                if frame.holds(rect):
                    self.assertEqual(frame.lines_in(rect), ([], []),
                                     f"a line of the frame at {frame.box} through {name!r} at "
                                     f"{rect}")

    return test


for name, (resources, environment) in SCREENS.items():
    setattr(GroupFrameTest, f"test_no_frame_runs_through_a_text_at_{name}",
            frame_test(resources, environment))


if __name__ == "__main__":
    unittest.main(verbosity=2)
