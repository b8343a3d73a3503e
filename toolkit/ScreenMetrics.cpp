/*
 * Asks the primary screen afresh at each call, so a QGuiApplication must already exist.
 */
#include "toolkit/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

QSize screenSize() {
    return QGuiApplication::primaryScreen()->size();
}

int screenPixelsPerInch() {
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}
