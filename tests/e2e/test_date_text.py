# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The ticked date picker of the real program on a real X server shows the widest long date of the
coming years whole, its year included: a Wednesday in September, in the C locale and in an English
one, at 96 pixels per inch and at a scale factor of 2. Where each character of the date stands is
read over AT-SPI, as an assistive tool reads it, and what is drawn there from a screenshot."""

import collections
import os
import unittest

from desktop import Program, read_accessible, wait_for
from desktop_test_case import PROGRAM, DesktopTestCase
from test_group_frames import Extents, Rect, Screenshot


WEDNESDAY = "2027-09-29"  # the longest weekday and month names, a day of two digits
LOCALES = {
    "C": ({"LANG": "C.UTF-8"}, "Wednesday, 29 September 2027"),
    "English": ({"LANG": "en_US.UTF-8"}, "Wednesday, September 29, 2027"),
}
SCREENS = {"96_ppi": {}, "scale_factor_2": {"QT_SCALE_FACTOR": "2"}}
INK = 96  # how far a pixel's colour is from the field's, summed over red, green and blue


class DateTextTest(DesktopTestCase):
    desktop_options = {"accessibility": True}
    measures_window_font = False

    def characters(self, expected):
        """Each character of the date and where the program lays it out, once it shows
        `expected`."""
        lines = (read_accessible(self.desktop, "characters", "Date") or "").splitlines()
        laid_out = [(line[0], Rect(*(int(n) for n in line[2:].split("\t")))) for line in lines]
        return laid_out if "".join(character for character, _ in laid_out) == expected else None

    def ink_columns(self, shot, field):
        """The columns of the field, inside its outermost ones, in which something is drawn on
        the field's own colour."""
        points = [(x, y) for x in range(field.x + 1, field.x + field.width - 1)
                  for y in range(field.y + 1, field.y + field.height - 1)]
        background = collections.Counter(shot.at(*point) for point in points).most_common(1)[0][0]
        return sorted({x for x, y in points
                       if sum(abs(a - b) for a, b in zip(shot.at(x, y), background)) > INK})


def date_test(locale, expected, screen):
    def test(self):
        settings = self.desktop.settings_directory()
        with open(os.path.join(settings, "Halvora"), "w", encoding="utf-8") as text:
            # the whole window on the screen, and the focus elsewhere: no section of the date is
            # selected
            text.write("[TTimerForm]\nNormPos=0,0,1000,300\nActiveControl=AppEdit\n")
        program = self.enterContext(Program(self.desktop, PROGRAM, settings=settings,
                                            arguments=["--at", WEDNESDAY + " 12:00"],
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                            **locale, **screen))
        window = program.main_window()
        laid_out = wait_for(lambda: self.characters(expected), 20, f"the date {expected!r}")
        extents = Extents(read_accessible(self.desktop, "extents").splitlines(),
                          Rect(*window.client_area()))
        (_, _, field), = extents.of_role("spin button", "Date")
        first, last = (extents.on_screen(box) for _, box in (laid_out[0], laid_out[-1]))
        path = self.desktop.path("date.ppm")
        self.desktop.run("import", "-window", "root", "-depth", "8", path)
        ink = self.ink_columns(Screenshot(path), field)

        # the program lays out the whole date inside the field
        self.assertGreaterEqual(first.x, field.x, f"{expected!r} begins left of {field}")
        self.assertLessEqual(last.x + last.width, field.x + field.width,
                             f"{expected!r} ends at {last}, right of {field}")
        # and draws it there: from the first character's place to the last one's, which it
        # reports without the two pixels of margin that the field keeps before its text
        self.assertTrue(ink, f"nothing drawn in {field}")
        margin = round(2 * extents.ratio)
        self.assertTrue(first.x <= ink[0] <= first.x + first.width + margin,
                        f"drawn from x {ink[0]}, the first character at {first}")
        self.assertTrue(last.x <= ink[-1] <= last.x + last.width + margin,
                        f"drawn to x {ink[-1]}, the last character at {last}")

    return test


for locale_name, (locale, expected) in LOCALES.items():
    for screen_name, screen in SCREENS.items():
        setattr(DateTextTest, f"test_the_{locale_name}_long_date_is_shown_whole_at_{screen_name}",
                date_test(locale, expected, screen))


if __name__ == "__main__":
    unittest.main(verbosity=2)
