// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// xcb hands out each reply, event and error with malloc: the caller frees it.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;
using PropertyReply = Reply<xcb_get_property_reply_t>;

// The reply to a request, or nullptr when it failed, as for a window that has gone; the error is
// dropped.
template <typename T, typename Cookie>
Reply<T> answer(xcb_connection_t* connection, Cookie cookie,
                T* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(read(connection, cookie, &error));
    std::free(error);
    return reply;
}

inline PropertyReply propertyReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    return answer(connection, cookie, &xcb_get_property_reply);
}
