// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window for the tests of the window search: it takes a title, a starting state and a way with
// the focus, prints its window id on stdout once it exists, and then logs its focus changes, every
// key event it gets and every marker message to a file, one line each, until it is killed.
//
// x11_test_window DISPLAY LOG TITLE net|legacy normal|iconic|maximized|withdrawn FOCUS
//
// FOCUS: "takes" it as windows do; "refuses" it, as a window that takes no input says to the
// window manager, and hands it on to the pointer's window when given it all the same; "destroys"
// its window as soon as it gets it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

void setTitle(Display* display, Window window, const char* title, std::string_view kind) {
    if (kind == "net") {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title),
                        static_cast<int>(std::strlen(title)));
        // an old name that differs, so that a search reading it would miss
        XStoreName(display, window, "untitled");
        return;
    }
    // STRING where the title fits Latin-1, else COMPOUND_TEXT, as older toolkits write it
    char* list[] = {const_cast<char*>(title)};
    XTextProperty text{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(display, window, &text);
        XFree(text.value);
    }
}

void setState(Display* display, Window window, std::string_view state, bool input) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = input ? True : False;
    hints.initial_state = state == "iconic" ? IconicState : NormalState;
    XSetWMHints(display, window, &hints);
    if (state == "maximized") {
        const Atom maximized[] = {
            XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
            XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False),
        };
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(maximized), 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7)
        return 2;
    const std::string_view state = argv[5];
    const std::string_view focus = argv[6];
    Display* display = XOpenDisplay(argv[1]);
    std::FILE* log = std::fopen(argv[2], "w");
    if (display == nullptr || log == nullptr)
        return 1;

    XSetWindowAttributes attributes{};
    attributes.event_mask = FocusChangeMask | KeyPressMask | KeyReleaseMask;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 100, 100, 300, 200, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
    setTitle(display, window, argv[3], argv[4]);
    setState(display, window, state, focus != "refuses");
    if (state != "withdrawn")
        XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);

    const Atom marker = XInternAtom(display, "_HALVORA_TEST_MARKER", False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case FocusIn:
        case FocusOut:
            // the pointer's own focus notifications say nothing about the keyboard focus
            if (event.xfocus.detail == NotifyPointer)
                break;
            std::fprintf(log, "%s\n", event.type == FocusIn ? "focus-in" : "focus-out");
            if (event.type == FocusIn && focus == "refuses")
                XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
            if (event.type == FocusIn && focus == "destroys") {
                XDestroyWindow(display, window);
                std::fprintf(log, "destroyed\n");
            }
            XFlush(display);
            break;
        case KeyPress:
        case KeyRelease: {
            const char* name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
            std::fprintf(log, "%s %s\n", event.type == KeyPress ? "press" : "release",
                         name != nullptr ? name : "?");
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == marker)
                std::fprintf(log, "marker %ld\n", event.xclient.data.l[0]);
            break;
        }
        std::fflush(log);
    }
}
