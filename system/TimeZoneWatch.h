// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QFileSystemWatcher;

// Hears that the system's time zone changed, has the C library read the zone's rules again and
// then says so: timedated's announcement on the system bus, and a change of the zone file, the one
// that TZ names or else /etc/localtime. The file is replaced by a rename as often as it is
// written, so its directory is watched as well.
class TimeZoneWatch : public QObject {
    Q_OBJECT

public:
    explicit TimeZoneWatch(const QDBusConnection& systemBus, QObject* parent = nullptr);

Q_SIGNALS:
    // The C library's local time, and with it the clock's and Qt's, is the new zone's.
    void timeZoneChanged();

private Q_SLOTS:
    void timedatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);

private:
    void zoneFileEvent();
    void watchZoneFile();
    void changed();

    QFileSystemWatcher* m_watcher;
    QString m_zoneFile; // empty: the zone has no file (UTC, or a rule written out in TZ)
    QByteArray m_zoneFileState;
};

// Has the C library read the rules of the time zone again, from the file that TZ names or from
// /etc/localtime.
void rereadTimeZone();
