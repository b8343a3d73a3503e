/*
 * Tries the X display with a short-lived xcb connection, unless the environment points to another
 * platform, and words a failure for the user.
 */
#include "app/DisplayCheck.h"

#include <QByteArray>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <xcb/xcb.h>

namespace {

std::string whyNotConnected(int error, int socketErrno) {
    if (error == XCB_CONN_CLOSED_PARSE_ERR) {
        return "it is not a display name";
    }
    // ENOENT means that the socket file is missing, ECONNREFUSED that nobody listens on it.
    if (socketErrno == ENOENT || socketErrno == ECONNREFUSED) {
        return "no X server is running there";
    }
    if (socketErrno != 0) {
        return std::strerror(socketErrno);
    }
    return "the X server refused the connection";
}

} // namespace

std::optional<std::string> displayUnavailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) {
        return std::nullopt;
    }
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return "cannot open a display: DISPLAY is not set";
    }
    // Successful calls need not clear errno, so it is zeroed first and copied before another call
    // can change it.
    errno = 0;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const int socketErrno = errno;
    const int error = xcb_connection_has_error(connection);
    // xcb_connect returns an object even on failure, and that too must be released.
    xcb_disconnect(connection);
    if (error == 0) {
        return std::nullopt;
    }
    return "cannot open the display \"" + display.toStdString() +
           "\": " + whyNotConnected(error, socketErrno);
}
