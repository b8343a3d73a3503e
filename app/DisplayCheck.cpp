// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/DisplayCheck.h"

#include "core/EchoedText.h"

#include <QGuiApplication>
#include <QList>
#include <QMessageLogContext>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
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

// Nothing when the X display opens; its connection is then kept in `probe`.
std::optional<std::string> xUnavailable(XConnection& probe) {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return "cannot open a display: DISPLAY is not set";
    }
    errno = 0;
    XConnection connection(xcb_connect(display.constData(), nullptr));
    const int socketErrno = errno;
    const int error = xcb_connection_has_error(connection.get());
    if (error == 0) {
        probe = std::move(connection);
        return std::nullopt;
    }
    return "cannot open the display \"" + echoedText(display.toStdString()) +
           "\": " + whyNotConnected(error, socketErrno);
}

// 0 where a compositor listens on the socket that libwayland would connect to: the name's path,
// or the name in XDG_RUNTIME_DIR, which must be absolute; else the errno of the failure. The
// connection is libwayland's first step, taken without the library, which the program maps only
// where it searches a compositor's windows.
int connectToCompositor(const QByteArray& name) {
    const QByteArray runtimeDirectory = qgetenv("XDG_RUNTIME_DIR");
    if (!name.startsWith('/') && !runtimeDirectory.startsWith('/')) {
        return ENOENT;
    }
    const QByteArray path = name.startsWith('/') ? name : runtimeDirectory + '/' + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return ENAMETOOLONG;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return errno;
    }
    const int result =
        connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int connectErrno = errno;
    close(descriptor);
    return result == 0 ? 0 : connectErrno;
}

std::optional<std::string> waylandUnavailable() {
    // Where WAYLAND_SOCKET hands over a connection, the compositor is there: it started the
    // program.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
        return std::nullopt;
    }
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty()) {
        name = "wayland-0";
    }
    const std::string display =
        "cannot open the Wayland display \"" + echoedText(name.toStdString()) + "\": ";
    if (!name.startsWith('/') && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return display + "XDG_RUNTIME_DIR is not set";
    }
    const int socketErrno = connectToCompositor(name);
    if (socketErrno == 0) {
        return std::nullopt;
    }
    if (socketErrno == ENOENT || socketErrno == ECONNREFUSED) {
        return display + "no compositor is running there";
    }
    return display + std::strerror(socketErrno);
}

// A platform of QT_QPA_PLATFORM's list, without its options ("xcb:option").
QByteArray platformName(const QByteArray& entry) {
    return entry.split(':').value(0).trimmed();
}

std::string joined(const std::vector<std::string>& reasons) {
    std::string text;
    for (const std::string& reason : reasons) {
        text += (text.empty() ? "" : "; ") + reason;
    }
    return text;
}

// The first platform of the list that can open its display, with those after it for Qt to fall
// back on.
DisplayChoice choosePlatformOf(const QByteArray& platforms) {
    const QList<QByteArray> entries = platforms.split(';');
    DisplayChoice choice;
    std::vector<std::string> reasons;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray name = platformName(entries[i]);
        std::optional<std::string> reason;
        if (name == "xcb") {
            reason = xUnavailable(choice.xConnection);
        } else if (name.startsWith("wayland")) {
            reason = waylandUnavailable();
        }
        // A platform that this check does not know (offscreen, vnc, a name Qt lacks) is left to
        // Qt, under the guard.
        if (!reason) {
            choice.platform = entries.sliced(i).join(';');
            choice.passedOver = joined(reasons);
            return choice;
        }
        reasons.push_back(*reason);
    }
    choice.unavailable = joined(reasons);
    return choice;
}

// What Qt said while the platform started, held back until it stands or fails.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

// A message handler has no object of its own: what it needs lives here, while the guard does.
QMutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
std::string passedOverBefore;

// The platform that QT_QPA_PLATFORM names, or Qt's own choice, and that it cannot start.
std::string cannotStart(const char* what) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const std::string reason = platform.isEmpty()
                                   ? std::string("cannot open a display: Qt's platform ") + what
                                   : "cannot open a display: the platform \"" +
                                         echoedText(platform.toStdString()) +
                                         "\" (QT_QPA_PLATFORM) " + what;
    return passedOverBefore.empty() ? reason : passedOverBefore + "; " + reason;
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "halvora: %s\n", cannotStart("cannot start").c_str());
        std::fflush(stderr);
        // Qt would abort next; nothing of the program has started that an exit must end.
        std::_Exit(1);
    }
    const QMutexLocker locker(&heldLock);
    held.push_back({type, QString::fromUtf8(context.category), text});
}

} // namespace

void XConnectionClose::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

DisplayChoice chooseDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        return choosePlatformOf(platform);
    }
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        DisplayChoice choice;
        choice.unavailable = xUnavailable(choice.xConnection).value_or(std::string());
        return choice;
    }
    // Qt takes its X11 platform unless the session says it is a Wayland one, so that under a
    // compositor the window would run in XWayland: the compositor's own platform comes first, and
    // X11 after it, where Qt's wayland platform fails all the same or the compositor has gone.
    return choosePlatformOf("wayland;xcb");
}

PlatformStartGuard::PlatformStartGuard(const std::string& passedOver) {
    passedOverBefore = passedOver;
    previousHandler = qInstallMessageHandler(holdMessage);
}

PlatformStartGuard::~PlatformStartGuard() {
    done();
}

std::string PlatformStartGuard::done() {
    if (!m_active) {
        return {};
    }
    m_active = false;
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    {
        const QMutexLocker locker(&heldLock);
        messages.swap(held);
    }
    if (QGuiApplication::primaryScreen() == nullptr) {
        return cannotStart("has no screen");
    }
    for (const HeldMessage& message : messages) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return {};
}
