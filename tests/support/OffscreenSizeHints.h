// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <cstdio>

// The offscreen platform passes no size limits on to a window system and says so each time a
// window's limits change, which the form's kept height does in every window the tests start. The
// tests drop that one line, so that a failing test's output shows what matters; every other
// message goes on as before.
inline void dropOffscreenSizeHintNotices() {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg &&
                message == QLatin1String("This plugin does not support propagateSizeHints()")) {
                return;
            }
            if (previous != nullptr) {
                previous(type, context, message);
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
            }
        });
}
