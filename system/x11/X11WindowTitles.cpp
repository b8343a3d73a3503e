// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11WindowTitles.h"

#include "system/x11/X11Reply.h"
#include "system/x11/X11WindowList.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// As much of WM_NAME as XGetWMName reads.
constexpr std::uint32_t LegacyNameLength = 1000000;

std::string legacyName(Display* display, const PropertyReply& reply) {
    // Xlib converts only 8-bit text.
    if (!reply || reply->type == XCB_NONE || reply->format != 8)
        return {};
    const auto* value = static_cast<const unsigned char*>(xcb_get_property_value(reply.get()));
    std::vector<unsigned char> bytes(value, value + xcb_get_property_value_length(reply.get()));
    bytes.push_back(0);
    XTextProperty text{bytes.data(), reply->type, reply->format, reply->value_len};
    std::string name;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list != nullptr) {
        if (count > 0)
            name = list[0];
        XFreeStringList(list);
    }
    return name;
}

xcb_get_property_cookie_t askLegacyName(xcb_connection_t* c, Window window) {
    return xcb_get_property(c, 0, static_cast<xcb_window_t>(window), XCB_ATOM_WM_NAME,
                            XCB_GET_PROPERTY_TYPE_ANY, 0, LegacyNameLength);
}

} // namespace

WindowTitleReads::WindowTitleReads(Display* display, Atom netWmName, Atom utf8String)
    : m_display(display)
    , m_connection(XGetXCBConnection(display))
    , m_netWmName(static_cast<xcb_atom_t>(netWmName))
    , m_utf8String(static_cast<xcb_atom_t>(utf8String)) {}

WindowTitleReads::~WindowTitleReads() {
    for (const auto& [window, asked] : m_asked) {
        xcb_discard_reply(m_connection, asked.netName.sequence);
        if (asked.legacyAsked)
            xcb_discard_reply(m_connection, asked.legacy.sequence);
    }
}

void WindowTitleReads::ask(Window window, bool hadNetName) {
    if (m_asked.contains(window) || m_read.contains(window))
        return;
    Asked asked{xcb_get_property(m_connection, 0, static_cast<xcb_window_t>(window), m_netWmName,
                                 m_utf8String, 0, WholeProperty),
                !hadNetName,
                {}};
    if (asked.legacyAsked)
        asked.legacy = askLegacyName(m_connection, window);
    m_asked.emplace(window, asked);
}

std::vector<std::string> WindowTitleReads::read(const std::vector<Window>& windows) {
    for (Window window : windows)
        ask(window);
    // A window that has lost its _NET_WM_NAME since the last reading has its WM_NAME asked, all
    // such windows together, before any of them is read.
    std::unordered_map<Window, xcb_get_property_cookie_t> lateLegacy;
    for (Window window : windows) {
        const auto asked = m_asked.find(window);
        if (asked == m_asked.end())
            continue;
        const PropertyReply name = propertyReply(m_connection, asked->second.netName);
        if (name && name->type == m_utf8String && name->format == 8 && name->value_len > 0) {
            if (asked->second.legacyAsked)
                xcb_discard_reply(m_connection, asked->second.legacy.sequence);
            m_read[window] = {
                std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                            static_cast<std::size_t>(xcb_get_property_value_length(name.get()))),
                true};
        } else if (asked->second.legacyAsked) {
            m_read[window] = {
                legacyName(m_display, propertyReply(m_connection, asked->second.legacy)), false};
        } else {
            lateLegacy.emplace(window, askLegacyName(m_connection, window));
        }
        m_asked.erase(asked);
    }
    for (const auto& [window, legacy] : lateLegacy)
        m_read[window] = {legacyName(m_display, propertyReply(m_connection, legacy)), false};
    std::vector<std::string> titles;
    for (Window window : windows)
        titles.push_back(m_read[window].text);
    return titles;
}

bool WindowTitleReads::hasNetName(Window window) const {
    const auto read = m_read.find(window);
    return read != m_read.end() && read->second.fromNetName;
}

std::vector<std::string> windowTitles(Display* display, const std::vector<Window>& windows,
                                      Atom netWmName, Atom utf8String) {
    return WindowTitleReads(display, netWmName, utf8String).read(windows);
}
