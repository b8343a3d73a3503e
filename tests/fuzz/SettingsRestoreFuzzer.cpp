// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The restore that the window runs at its first show, from arbitrary settings files, on the real
// window on the offscreen platform. Beyond the sanitizers' findings, a broken rule aborts: the
// chosen action is one of the three or none, every picker holds a value that it accepts, the window
// stays within reach of the screen, no error reaches the error display, and a save right after the
// restore writes a file whose twelve values read by their kinds and come back the same when a fresh
// window restores from it and saves again.
//
// Every input has windows of its own. The restore starts from the state the window is in: each
// stored value's default is the control's current value, the placement starts from the current
// one, and a Boolean that does not change runs no handler. On a window that an earlier input had
// restored, an input would restore differently than on its own, and a failing input found in a run
// would not fail again when run alone.
//
// The values are compared as the file spells them: a save rounds a date-time value to 15 digits
// and writes a line break in a text as a blank, so the window of the second restore may differ from
// the first, but what a save writes comes back.

#include "core/DateTime.h"
#include "core/NumberTexts.h"
#include "core/PickerModel.h"
#include "core/TimeSettings.h"
#include "profile/ProfileText.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeCountdownPorts.h"
#include "tests/support/FakeTimeSource.h"
#include "tests/support/OffscreenSizeHints.h"
#include "tests/support/SavedSettingsKeys.h"
#include "toolkit/ModalBox.h"
#include "toolkit/TApplication.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TRadioGroup.h"
#include "ui/TTimerForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

void check(bool condition, const char* rule) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", rule);
        std::abort();
    }
}

char programName[] = "settings_restore_fuzzer";
char* arguments[] = {programName, nullptr};
int argumentCount = 1;

// What lasts for the whole run: a private directory for the settings file and Qt's runtime files,
// the one application object and what the windows reach beyond themselves. The directory is on a
// memory file system: every input saves twice, and on a disk the saves' flushes took most of the
// run's time.
struct Run {
    Run() {
        check(directory.isValid(), "a private directory");
        qputenv("XDG_RUNTIME_DIR", directory.path().toLocal8Bit());
        application = std::make_unique<TApplication>(argumentCount, arguments, regional);
    }

    QTemporaryDir directory{QStringLiteral("/dev/shm/settings_restore_fuzzer-XXXXXX")};
    FakeTimeSource regional{twentyFourHourItems()};
    std::unique_ptr<TApplication> application;
    // The clock stands still, so that every window starts alike and an input restores the same
    // way whenever it runs; the timers never come due.
    FakeClock clock{dateValue(2026, 5, 17) + timeValue(10, 20, 30, 0)};
    FakeElapsedClock elapsed;
    FakeBeep beep;
    FakePowerAction power;
    TimeSettings timeSettings = TimeSettings::from(regional.read());

    QString settingsPath() const {
        return QDir(directory.path()).filePath(QStringLiteral("Halvora"));
    }

    TimerFormPorts ports() {
        return TimerFormPorts{clock,       elapsed,      beep,      power,
                              &makeCloser, timeSettings, "Halvora", directory.path()};
    }

    static std::unique_ptr<AppCloser> makeCloser(CountdownView&) {
        return std::make_unique<FakeAppCloser>();
    }
};

Run* run = nullptr;

enum class Kind { Boolean, Integer, DateTime, Text };

Kind kindOf(const QString& key) {
    if (key.endsWith(QLatin1String("_Checked"))) {
        return Kind::Boolean;
    }
    if (key.endsWith(QLatin1String("_Date")) || key.endsWith(QLatin1String("_Time"))) {
        return Kind::DateTime;
    }
    if (key.endsWith(QLatin1String("_Text"))) {
        return Kind::Text;
    }
    return Kind::Integer;
}

const QStringList StoredKeys = storedValueKeys();

using StoredValues = std::array<QString, 12>;

// A date-time value as a save writes it: "." for the decimal separator, whatever the locale.
std::optional<double> dateTimeValue(const QString& text) {
    const std::string digits = text.toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool readsAs(Kind kind, const QString& text) {
    switch (kind) {
    case Kind::Boolean:
        return text == QLatin1String("True") || text == QLatin1String("False");
    case Kind::Integer:
        return parseInteger(text.toStdString()).has_value();
    case Kind::DateTime:
        return dateTimeValue(text).has_value();
    case Kind::Text:
        break;
    }
    return true;
}

// The window as the program makes it, shown: its first show runs the restore. The events that
// the show and the restore queued (a minimise, the placement once the window is framed) run too.
std::unique_ptr<TTimerForm> shownWindow() {
    auto form = std::make_unique<TTimerForm>(run->ports());
    form->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return form;
}

void checkRestored(const TTimerForm& form) {
    const int action = form.RadioGroupAction->ItemIndex();
    check(action >= -1 && action <= 2, "the chosen action is one of the three or none");
    for (const TDateTimePicker* picker : {form.DatePicker, form.TimePickerRT, form.TimePickerRC}) {
        check(DateTimePickerModel::accepts(picker->Date()), "a picker holds a value it accepts");
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    check(form.frameGeometry().intersects(screen), "the window stays within reach of the screen");
}

// The close query saves, as at the end of a run; the twelve values that the file then holds, as
// the next restore reads them.
StoredValues savedValues(TTimerForm& form) {
    check(form.CloseQuery(), "the close query lets the window close");
    QFile file(run->settingsPath());
    check(file.open(QIODevice::ReadOnly), "the save leaves a file");
    const ProfileText saved(file.readAll());
    const QString section = QStringLiteral("TTimerForm");
    check(saved.value(section, QStringLiteral("FormVersion")) == QStringLiteral("0"),
          "the saved file is of the version that a restore reads");
    StoredValues values;
    check(StoredKeys.size() == values.size(), "twelve stored values");
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString& key = StoredKeys[static_cast<qsizetype>(i)];
        const std::optional<QString> value = saved.value(section, key);
        check(value.has_value(), "the save writes every stored value");
        check(readsAs(kindOf(key), *value), "a saved value reads as its kind");
        values[i] = *value;
    }
    return values;
}

void writeSettingsFile(const std::uint8_t* data, std::size_t size) {
    QFile file(run->settingsPath());
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the settings file is writable");
    const auto length = static_cast<qint64>(size);
    check(file.write(reinterpret_cast<const char*>(data), length) == length,
          "the settings file is written");
}

} // namespace

// Qt's font fallback leaks the patterns that fontconfig matches for it, when a window draws a
// character that its fonts lack; nothing of the program allocates through fontconfig.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Never the user's display, session bus or locale.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) {
        qunsetenv(name);
    }
    dropOffscreenSizeHintNotices();
    // The run lasts as long as the process: exit takes down Qt's own globals, some of them made
    // after the application object, which its destruction would still use. Only the directory goes.
    run = new Run;
    std::atexit([] { run->directory.remove(); });
    ModalBox::setAnswer([](QMessageBox& box) {
        std::fprintf(stderr, "error display: %s\n", box.text().toLocal8Bit().constData());
        std::abort();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeSettingsFile(data, size);
    StoredValues first;
    {
        const std::unique_ptr<TTimerForm> form = shownWindow();
        checkRestored(*form);
        first = savedValues(*form);
    }
    // A fresh window restores what the first one saved.
    const std::unique_ptr<TTimerForm> form = shownWindow();
    checkRestored(*form);
    const StoredValues second = savedValues(*form);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Rounded to 15 digits, a value at the very end of a picker's range may fall just
        // outside it, and the picker then refuses what was saved.
        if (kindOf(StoredKeys[static_cast<qsizetype>(i)]) == Kind::DateTime &&
            !DateTimePickerModel::accepts(*dateTimeValue(first[i]))) {
            continue;
        }
        check(second[i] == first[i], "a saved value comes back from the file");
    }
    return 0;
}
