# SPDX-FileCopyrightText: 2026 The Halvora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the programs of the private desktop over AT-SPI, as an assistive tool does. Run with
Debian's python (python3-pyatspi) in the desktop's environment:
    accessible.py focused      the role and name of each focused object, one a line
    accessible.py text NAME    the text of the first object named NAME that has a text
    accessible.py checked NAME "checked" or "unchecked": the first object named NAME that can be
                               checked
    accessible.py alerts       each label of each message box as "TITLE: TEXT", one a line
    accessible.py labels NAME  the labels inside the first object named NAME, one a line
    accessible.py parts NAME   the role and name of each object right inside the first object
                               named NAME that has any, one a line, tab-separated
    accessible.py described    the role, name and description of every object that has a
                               description, one a line, tab-separated
    accessible.py characters NAME
                               each character of the text of the first object named NAME that
                               has a text, with its extents as the program lays it out (x, y,
                               width, height, as under extents), one a line, tab-separated
    accessible.py extents      the role, name and extents (x, y, width, height, in the
                               coordinates the program reports) of every object, one a line,
                               tab-separated"""

import sys

import pyatspi


def objects(root):
    yield root
    for child in root:
        if child is not None:
            yield from objects(child)


def everything():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None:
            yield from objects(application)


def focused():
    for accessible in everything():
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            print(f"{accessible.getRoleName()}: {accessible.name}")


def named_text(name):
    """The text of the first object of this name that has one."""
    for accessible in everything():
        if accessible.name != name:
            continue
        try:
            return accessible.queryText()
        except NotImplementedError:
            continue
    sys.exit(f"no object named {name!r} has a text")


def text(name):
    content = named_text(name)
    print(content.getText(0, -1))


CHECKABLE = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def characters(name):
    content = named_text(name)
    for offset, character in enumerate(content.getText(0, -1)):
        box = content.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        print("\t".join([character, *(str(n) for n in box)]))


def checked(name):
    for accessible in everything():
        states = accessible.getState()
        if accessible.name == name and accessible.getRole() in CHECKABLE:
            print("checked" if states.contains(pyatspi.STATE_CHECKED) else "unchecked")
            return
    sys.exit(f"no object named {name!r} can be checked")


def labels_of(container):
    return [accessible.name for accessible in objects(container)
            if accessible.getRole() == pyatspi.ROLE_LABEL]


def alerts():
    for accessible in everything():
        if accessible.getRole() == pyatspi.ROLE_ALERT:
            for label in labels_of(accessible):
                print(f"{accessible.name}: {label}")


def labels(name):
    for accessible in everything():
        if accessible.name == name:
            for label in labels_of(accessible):
                print(label)
            return
    sys.exit(f"no object named {name!r}")


def parts(name):
    for accessible in everything():
        if accessible.name == name and accessible.childCount > 0:
            for part in accessible:
                if part is not None:
                    print(f"{part.getRoleName()}\t{part.name}")
            return
    sys.exit(f"no object named {name!r} holds any")


def described():
    for accessible in everything():
        if accessible.description:
            print(f"{accessible.getRoleName()}\t{accessible.name}\t{accessible.description}")


def extents():
    for accessible in everything():
        try:
            box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except NotImplementedError:
            continue
        print("\t".join([accessible.getRoleName(), accessible.name,
                         *(str(n) for n in (box.x, box.y, box.width, box.height))]))


def named(names):
    for accessible in everything():
        if accessible.name in names:
            print(accessible.name)
            return
    sys.exit("no object has any of these names")


if __name__ == "__main__":
    if sys.argv[1:] == ["focused"]:
        focused()
    elif sys.argv[1:] == ["extents"]:
        extents()
    elif len(sys.argv) == 3 and sys.argv[1] == "text":
        text(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "named":
        named(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "checked":
        checked(sys.argv[2])
    elif sys.argv[1:] == ["alerts"]:
        alerts()
    elif len(sys.argv) == 3 and sys.argv[1] == "labels":
        labels(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "parts":
        parts(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "characters":
        characters(sys.argv[2])
    elif sys.argv[1:] == ["described"]:
        described()
    else:
        sys.exit(__doc__)
