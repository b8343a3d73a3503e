// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11FrameForecast.h"

#include "system/x11/X11Reply.h"
#include "system/x11/X11WindowList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// The window's first map waits for the forecast: the questions of each step are all sent before
// the first answer is read, so that they take one round trip together instead of one each. An
// error (a window that has gone) reads as no answer.
xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t name) {
    return xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0,
                            WholeProperty);
}

// The 32-bit items of a property of this type; none when it has another type or format.
std::vector<std::uint32_t> items32(const PropertyReply& value, xcb_atom_t type) {
    if (!value || value->type != type || value->format != 32) {
        return {};
    }
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
    return {items, items + xcb_get_property_value_length(value.get()) / 4};
}

xcb_atom_t atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    const auto reply = answer(connection, cookie, &xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Atoms {
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t check = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t processId = XCB_ATOM_NONE;
    xcb_atom_t icon = XCB_ATOM_NONE;
};

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* connection, const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

// A running window manager that says it answers the request: its check window names itself, as
// one that has ended no longer can.
bool offersForecast(xcb_connection_t* connection, const Atoms& atoms, const PropertyReply& check,
                    const PropertyReply& supported) {
    const std::vector<std::uint32_t> named = items32(check, XCB_ATOM_WINDOW);
    if (named.size() != 1) {
        return false;
    }
    const std::vector<std::uint32_t> itself =
        items32(propertyReply(connection, askProperty(connection, named.front(), atoms.check)),
                XCB_ATOM_WINDOW);
    const std::vector<std::uint32_t> offered = items32(supported, XCB_ATOM_ATOM);
    return itself == named &&
           std::find(offered.begin(), offered.end(), atoms.request) != offered.end();
}

struct Copied {
    xcb_atom_t name;
    xcb_get_property_cookie_t value;
};

// An unmapped window of the same size and properties, which the window manager frames alike. The
// window itself is not asked about: a window manager may answer by configuring the window it is
// asked about as though it were already inside its frame (openbox tells it that it lies at the
// frame's inner corner of the screen, and moves it there when its size breaks its own hints), and
// the toolkit would take that for the place the window was given. The program's id stays off the
// stand-in, so that nothing looking for the program's windows finds it in its short life; so does
// its icon, which frames nothing and is larger than all the rest together. It ends with the
// connection, and hears of its own property changes.
xcb_window_t standInFor(xcb_connection_t* connection, const xcb_get_geometry_reply_t& geometry,
                        const std::vector<Copied>& copied) {
    const xcb_window_t standIn = xcb_generate_id(connection);
    const std::uint32_t values[] = {0, 0, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, standIn, geometry.root, geometry.x,
                      geometry.y, geometry.width, geometry.height, geometry.border_width,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    for (const Copied& one : copied) {
        const PropertyReply value = propertyReply(connection, one.value);
        if (value && value->type != XCB_ATOM_NONE) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, standIn, one.name, value->type,
                                value->format, static_cast<std::uint32_t>(value->value_len),
                                xcb_get_property_value(value.get()));
        }
    }
    return standIn;
}

// The next event within the deadline, or none.
Reply<xcb_generic_event_t> awaitEvent(xcb_connection_t* connection,
                                      SteadyClock::time_point deadline) {
    while (true) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            return Reply<xcb_generic_event_t>(event);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection) != 0) {
            return nullptr;
        }
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            return nullptr;
        }
    }
}

std::optional<QMargins> extents(const PropertyReply& value) {
    const std::vector<std::uint32_t> edges = items32(value, XCB_ATOM_CARDINAL);
    if (edges.size() != 4) {
        return std::nullopt;
    }
    // left, right, top, bottom
    return QMargins(static_cast<int>(edges[0]), static_cast<int>(edges[2]),
                    static_cast<int>(edges[1]), static_cast<int>(edges[3]));
}

} // namespace

void FrameForecast::ConnectionClose::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

FrameForecast::FrameForecast(const std::string& displayName, unsigned long window,
                             std::chrono::milliseconds wait)
    : m_deadline(SteadyClock::now() + wait)
    , m_asking([this, displayName, window] {
        ask(displayName, static_cast<xcb_window_t>(window));
        m_frame = awaitAnswer();
    }) {}

FrameForecast::~FrameForecast() {
    if (m_asking.joinable()) {
        m_asking.join();
    }
}

QMargins FrameForecast::frame() {
    if (m_asking.joinable()) {
        m_asking.join();
    }
    return m_frame;
}

void FrameForecast::ask(const std::string& displayName, std::uint32_t target) {
    m_connection.reset(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr));
    xcb_connection_t* connection = m_connection.get();
    if (xcb_connection_has_error(connection) != 0) {
        return;
    }
    const xcb_intern_atom_cookie_t atomCookies[] = {
        askAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"),
        askAtom(connection, "_NET_FRAME_EXTENTS"),
        askAtom(connection, "_NET_SUPPORTING_WM_CHECK"),
        askAtom(connection, "_NET_SUPPORTED"),
        askAtom(connection, "_NET_WM_PID"),
        askAtom(connection, "_NET_WM_ICON")};
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, target);
    const xcb_list_properties_cookie_t namesCookie = xcb_list_properties(connection, target);
    const Atoms atoms{atom(connection, atomCookies[0]), atom(connection, atomCookies[1]),
                      atom(connection, atomCookies[2]), atom(connection, atomCookies[3]),
                      atom(connection, atomCookies[4]), atom(connection, atomCookies[5])};
    const auto geometry = answer(connection, geometryCookie, &xcb_get_geometry_reply);
    const auto names = answer(connection, namesCookie, &xcb_list_properties_reply);
    if (!geometry || !names) {
        return;
    }
    const xcb_window_t root = geometry->root;
    const xcb_get_property_cookie_t checkCookie = askProperty(connection, root, atoms.check);
    const xcb_get_property_cookie_t supportedCookie =
        askProperty(connection, root, atoms.supported);
    std::vector<Copied> copied;
    const xcb_atom_t* listed = xcb_list_properties_atoms(names.get());
    for (int index = 0; index < xcb_list_properties_atoms_length(names.get()); ++index) {
        if (listed[index] != atoms.processId && listed[index] != atoms.icon) {
            copied.push_back({listed[index], askProperty(connection, target, listed[index])});
        }
    }
    if (!offersForecast(connection, atoms, propertyReply(connection, checkCookie),
                        propertyReply(connection, supportedCookie))) {
        for (const Copied& one : copied) {
            xcb_discard_reply(connection, one.value.sequence);
        }
        return;
    }
    m_standIn = standInFor(connection, *geometry, copied);
    m_extents = atoms.extents;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.window = m_standIn;
    ask.type = atoms.request;
    ask.format = 32;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(connection);
}

QMargins FrameForecast::awaitAnswer() {
    xcb_connection_t* connection = m_connection.get();
    if (m_standIn == 0) {
        return {};
    }
    while (const auto event = awaitEvent(connection, m_deadline)) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            continue;
        }
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (changed->window == m_standIn && changed->atom == m_extents &&
            changed->state == XCB_PROPERTY_NEW_VALUE) {
            return extents(propertyReply(connection, askProperty(connection, m_standIn, m_extents)))
                .value_or(QMargins());
        }
    }
    return {};
}
