"""Reads the programs of the private desktop over AT-SPI, as an assistive tool does. Run with
Debian's python (python3-pyatspi) in the desktop's environment:
    accessible.py focused      the role and name of each focused object, one a line
    accessible.py text NAME    the text of the first object named NAME that has a text
    accessible.py labels       the labels that show a time left or a clock, h:mm:ss, one a line
    accessible.py checked NAME "checked" or "unchecked": the first object named NAME that can be
                               checked"""

import re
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


def text(name):
    for accessible in everything():
        if accessible.name != name:
            continue
        try:
            content = accessible.queryText()
        except NotImplementedError:
            continue
        print(content.getText(0, -1))
        return
    sys.exit(f"no object named {name!r} has a text")


CHECKABLE = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def checked(name):
    for accessible in everything():
        states = accessible.getState()
        if accessible.name == name and accessible.getRole() in CHECKABLE:
            print("checked" if states.contains(pyatspi.STATE_CHECKED) else "unchecked")
            return
    sys.exit(f"no object named {name!r} can be checked")


def labels():
    for accessible in everything():
        if accessible.getRole() == pyatspi.ROLE_LABEL and re.fullmatch(
                r"(\d+ days,  )?\d\d:\d\d:\d\d", accessible.name):
            print(accessible.name)


if __name__ == "__main__":
    if sys.argv[1:] == ["focused"]:
        focused()
    elif len(sys.argv) == 3 and sys.argv[1] == "text":
        text(sys.argv[2])
    elif sys.argv[1:] == ["labels"]:
        labels()
    elif len(sys.argv) == 3 and sys.argv[1] == "checked":
        checked(sys.argv[2])
    else:
        sys.exit(__doc__)
