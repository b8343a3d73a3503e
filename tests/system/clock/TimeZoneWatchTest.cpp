// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The watch follows a change of the system's time zone, and the clock and Qt's own local time
// follow with it: a zone file that TZ names, replaced or written over, and timedated's
// announcement of a new zone.
#include "system/TimeZoneWatch.h"

#include "system/SystemClock.h"
#include "tests/system/dbus/MockPeer.h"
#include "tests/system/dbus/TestBus.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

const QString Zones = QStringLiteral("/usr/share/zoneinfo/");

// 2027-07-15 12:00 UTC: summer time in London (+1 h) and in Berlin (+2 h).
constexpr std::int64_t Summer = 1815652800000;

struct ZoneFileCase {
    const char* name;
    const char* prefix; // of the file's path in TZ
    bool renamed;       // replaced by a new file renamed over it, else written over in place
};

void PrintTo(const ZoneFileCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoneFile : public testing::TestWithParam<ZoneFileCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        ASSERT_TRUE(QFile::copy(Zones + QStringLiteral("Europe/London"), zone));
        qputenv("TZ", GetParam().prefix + QFile::encodeName(zone));
        rereadTimeZone();
    }

    void replaceBy(const QString& name) {
        QFile source(Zones + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray rules = source.readAll();
        const QString written = GetParam().renamed ? zone + QStringLiteral(".new") : zone;
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(rules), rules.size());
        file.close();
        if (GetParam().renamed) {
            ASSERT_EQ(std::rename(QFile::encodeName(written), QFile::encodeName(zone)), 0);
        }
    }

    // The offset of local time from UTC in seconds, by the clock and by Qt, at the summer instant
    // and now.
    void expectOffsets(int summer, int now) {
        EXPECT_EQ(clock.utcOffsetAt(Summer), summer * 1000);
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(Summer, Qt::LocalTime).offsetFromUtc(), summer)
            << "Qt's local time";
        const std::int64_t current = clock.utcMilliseconds();
        EXPECT_EQ(clock.utcOffsetAt(current), now * 1000);
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(current, Qt::LocalTime).offsetFromUtc(), now);
        EXPECT_EQ(QDateTime::currentDateTime().offsetFromUtc(),
                  QDateTime::fromMSecsSinceEpoch(current, Qt::LocalTime).offsetFromUtc());
    }

    QTemporaryDir directory;
    const QString zone = directory.filePath(QStringLiteral("zone"));
    SystemClock clock;
};

TEST_P(ZoneFile, ANewZoneInTheFileIsTheClocksAndQtsAtOnce) {
    const std::int64_t now = clock.utcMilliseconds();
    const int london = static_cast<int>(clock.utcOffsetAt(now) / 1000);
    TimeZoneWatch watch(QDBusConnection::systemBus());
    QSignalSpy changed(&watch, &TimeZoneWatch::timeZoneChanged);

    QFile beside(directory.filePath(QStringLiteral("beside")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.write("another file");
    beside.close();
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 0) << "another file changed, not the zone";

    replaceBy(QStringLiteral("Europe/Berlin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 5000));
    expectOffsets(7200, london + 3600);

    // and again, watched anew after the replacement
    const int before = static_cast<int>(changed.count());
    replaceBy(QStringLiteral("Europe/London"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 5000));
    expectOffsets(3600, london);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ZoneFile,
    testing::Values(ZoneFileCase{"RenamedOverTheFileTZNames", "", true},
                    ZoneFileCase{"RenamedOverTheFileTZNamesWithAColon", ":", true},
                    ZoneFileCase{"WrittenOverTheFileTZNames", "", false}),
    [](const testing::TestParamInfo<ZoneFileCase>& info) { return std::string(info.param.name); });

TEST(Timedated, AnAnnouncedZoneIsAChangeOtherPropertiesAreNot) {
    TestBus bus(QStringLiteral("timedated"));
    ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
    const QString service = QStringLiteral("org.freedesktop.timedate1");
    MockPeer timedated(bus, BusRole::System, service,
                       {QStringLiteral("--template"), QStringLiteral("timedated")});
    ASSERT_TRUE(timedated.waitUntilServing()) << timedated.failure().toStdString();
    TimeZoneWatch watch(bus.connection());
    QSignalSpy changed(&watch, &TimeZoneWatch::timeZoneChanged);

    QDBusInterface settings(service, QStringLiteral("/org/freedesktop/timedate1"), service,
                            bus.connection());
    const QDBusReply<void> ntp = settings.call(QStringLiteral("SetNTP"), false, false);
    ASSERT_TRUE(ntp.isValid()) << ntp.error().message().toStdString();
    const QDBusReply<void> zone =
        settings.call(QStringLiteral("SetTimezone"), QStringLiteral("Europe/Berlin"), false);
    ASSERT_TRUE(zone.isValid()) << zone.error().message().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 5000));
    EXPECT_EQ(changed.count(), 1) << "the NTP setting, announced first, is no change of the zone";
}

} // namespace
