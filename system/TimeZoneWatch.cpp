// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/TimeZoneWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QtGlobal>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Timedate = QStringLiteral("org.freedesktop.timedate1");

// The file the C library reads the zone from, as glibc finds it.
QString zoneFileOfTheEnvironment() {
    if (!qEnvironmentVariableIsSet("TZ")) {
        return QStringLiteral("/etc/localtime");
    }
    QString zone = qEnvironmentVariable("TZ");
    if (zone.startsWith(QLatin1Char(':'))) {
        zone.remove(0, 1);
    }
    if (zone.isEmpty()) {
        return {};
    }
    if (zone.startsWith(QLatin1Char('/'))) {
        return zone;
    }
    const QString directory = qEnvironmentVariableIsSet("TZDIR")
                                  ? qEnvironmentVariable("TZDIR")
                                  : QStringLiteral("/usr/share/zoneinfo");
    const QString file = directory + QLatin1Char('/') + zone;
    // A rule written out, such as "CET-1CEST,M3.5.0,M10.5.0/3", names no file.
    return QFileInfo::exists(file) ? file : QString();
}

// What tells one version of the file from another: where a link points, and the file's identity,
// size and times.
QByteArray stateOf(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    QByteArray state;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.constData(), target, sizeof target);
    if (length > 0) {
        state.append(target, length);
    }
    struct stat status {};
    if (stat(path.constData(), &status) == 0) {
        state += '\n' + QByteArray::number(static_cast<qulonglong>(status.st_dev)) + ' ' +
                 QByteArray::number(static_cast<qulonglong>(status.st_ino)) + ' ' +
                 QByteArray::number(static_cast<qlonglong>(status.st_size)) + ' ' +
                 QByteArray::number(static_cast<qlonglong>(status.st_mtim.tv_sec)) + '.' +
                 QByteArray::number(static_cast<qlonglong>(status.st_mtim.tv_nsec)) + ' ' +
                 QByteArray::number(static_cast<qlonglong>(status.st_ctim.tv_sec)) + '.' +
                 QByteArray::number(static_cast<qlonglong>(status.st_ctim.tv_nsec));
    }
    return state;
}

} // namespace

void rereadTimeZone() {
    // glibc's tzset() reads the zone again only when TZ's text differs from the one it read last;
    // with TZ unset, when /etc/localtime's identity or time of change differs. A file that TZ
    // names and that was replaced or written would keep its old rules: another TZ for a moment
    // makes the tzset() with the real one read it afresh. The value is replaced where it stands,
    // as glibc does for a variable that exists, so the environment does not move under a thread
    // that reads it; Qt's own readers wait for its lock.
    if (qEnvironmentVariableIsSet("TZ")) {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", QByteArrayLiteral("UTC0"));
        tzset();
        qputenv("TZ", zone);
    }
    tzset();
}

TimeZoneWatch::TimeZoneWatch(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_zoneFile(zoneFileOfTheEnvironment()) {
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TimeZoneWatch::zoneFileEvent);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TimeZoneWatch::zoneFileEvent);
    if (!m_zoneFile.isEmpty()) {
        m_watcher->addPath(QFileInfo(m_zoneFile).absolutePath());
        watchZoneFile();
        m_zoneFileState = stateOf(m_zoneFile);
    }
    // Qt DBus connects a bus signal only to a slot named by its signature.
    QDBusConnection(systemBus).connect(
        Timedate, QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
        this, SLOT(timedatePropertiesChanged(QString, QVariantMap, QStringList)));
}

void TimeZoneWatch::timedatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated) {
    const QString timezone = QStringLiteral("Timezone");
    if (interface == Timedate && (changed.contains(timezone) || invalidated.contains(timezone))) {
        this->changed();
    }
}

void TimeZoneWatch::zoneFileEvent() {
    // A file replaced by a rename is no longer the one watched.
    watchZoneFile();
    const QByteArray state = stateOf(m_zoneFile);
    if (state == m_zoneFileState) {
        return;
    }
    m_zoneFileState = state;
    changed();
}

void TimeZoneWatch::watchZoneFile() {
    if (!m_watcher->files().contains(m_zoneFile) && QFileInfo::exists(m_zoneFile)) {
        m_watcher->addPath(m_zoneFile);
    }
}

void TimeZoneWatch::changed() {
    rereadTimeZone();
    Q_EMIT timeZoneChanged();
}
