# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program's main window as a user meets it: where its controls are and what a user does with
them. The layout is stored at 120 pixels per inch for a window font whose text is 16 pixels high,
and scaled at load by the text height that the window font measures on the screen; the places here
are the stored ones, scaled the same way."""

# Stored bounds (left, top, width, height) in the window's client area.
BOUNDS = {
    "TimePickerRC": (24 + 40, 88 + 16, 185, 24),  # inside GroupBoxRC
    "ButtonStart": (0, 240, 81, 41),
    "ButtonCancel": (88, 240, 83, 41),
    "ButtonClose": (176, 240, 83, 41),
    "GroupBoxCurrTime": (264, 144, 577, 137),
    "AppEdit": (104, 208, 153, 24),
}
DESIGN_TEXT_HEIGHT = 16
WINDOW_FONT = "Liberation Sans"  # the program's face for the stored "MS Sans Serif"


def scaled(value, text_height):
    """A stored coordinate on a screen where the window font measures text_height, rounded to the
    nearest integer, halves away from zero."""
    return (2 * value * text_height + DESIGN_TEXT_HEIGHT) // (2 * DESIGN_TEXT_HEIGHT)


def window_font_text_height(desktop, measure):
    """The text height of the window font on the desktop's screen, from the measuring helper."""
    return int(desktop.run(measure, WINDOW_FONT).strip())


def fitted_client_height(text_height):
    """The client height that the resize rule keeps: the bottom of GroupBoxCurrTime."""
    _, top, _, height = BOUNDS["GroupBoxCurrTime"]
    return scaled(top + height, text_height)


def centre(control, text_height):
    left, top, width, height = BOUNDS[control]
    right, bottom = scaled(left + width, text_height), scaled(top + height, text_height)
    left, top = scaled(left, text_height), scaled(top, text_height)
    return (left + right) // 2, (top + bottom) // 2


def hours_field(text_height):
    """A point on the first field (the hours) of TimePickerRC's text."""
    left, top, _, height = BOUNDS["TimePickerRC"]
    return scaled(left + 12, text_height), scaled(top + height // 2, text_height)


def set_countdown(window, text_height, duration):
    """Sets TimePickerRC to a duration of the form hh:mm:ss: a double click selects the hours,
    and the digits fill the fields one after the other."""
    window.click(*hours_field(text_height), count=2)
    window.type(duration.replace(":", ""))


def type_countdown_with_separators(window, text_height, duration):
    """Sets TimePickerRC by typing hh:mm:ss into it as written: each separator moves on to the next
    field."""
    window.click(*hours_field(text_height))
    window.type(duration)


def press(window, control, text_height):
    """Clicks the control. xdotool's click sleeps its delay, 100 ms unless told, after the click:
    nothing waits for it here, as whatever the press does is waited for."""
    x, y = centre(control, text_height)
    window.desktop.run("xdotool", "mousemove", "--window", window.id, str(x), str(y), "click",
                       "--delay", "0", "1")

