// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/TApplication.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// Runs the application's loop with `first` queued on `context`, and ends the loop after
// `limitMs` should nothing else end it. Gives what Run returned, or nothing when the limit ended
// the loop.
inline std::optional<int> runWithLimit(TApplication& application, QObject* context,
                                       const std::function<void()>& first, int limitMs) {
    QTimer::singleShot(0, context, first);
    bool stopped = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &application, [&stopped] {
        stopped = true;
        QCoreApplication::exit(99);
    });
    limit.start(limitMs);
    const int code = application.Run();
    return stopped ? std::nullopt : std::optional<int>(code);
}
