#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "core/Exceptions.h"
#include "system/AppCloser.h"
#include "system/DesktopWindowSystem.h"
#include "system/LocaleTimeSettings.h"
#include "system/PowerActions.h"
#include "system/SessionManagerConnection.h"
#include "system/SystemClock.h"
#include "system/TerminationSignals.h"
#include "system/TimeZoneWatch.h"
#include "system/dbus/CountdownService.h"
#include "system/dbus/DesktopNotifier.h"
#include "system/dbus/LogindInhibitor.h"
#include "system/dbus/RefusalForesight.h"
#include "system/dbus/RunningCountdowns.h"
#include "system/dbus/SystemSleepWatch.h"
#include "system/x11/X11FrameForecast.h"
#include "toolkit/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/WindowSystemKind.h"
#include "ui/CountdownTray.h"
#include "ui/TTimerForm.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every size that the package installs, so that a task bar or a switcher scales none. Each is read
// by Qt's own PNG reader, named, and nothing guessed: an icon read by its file name alone, or an
// image whose format Qt may detect, makes Qt load and ask every image plugin installed.
QIcon programIcon() {
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        QImageReader reader(sizes.filePath(size + QStringLiteral("/apps/org.halvora.Halvora.png")),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// Qt's X11 platform paints into an image shared with the X server and, before painting a part
// of it again, waits for the server to have read it: the clock's repaint would wait so every
// second. Its few changed digits go over the connection at once instead.
void paintWithoutSharedMemory() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

int print(const PrintAndExit& answer) {
    std::fputs(answer.text.toLocal8Bit().constData(), answer.toStandardError ? stderr : stdout);
    return answer.exitStatus;
}

// --status and --cancel, over this user's session bus; no display is needed.
int askRunning(int argc, char* argv[], AskRunning request) {
    const QCoreApplication application(argc, argv);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const std::vector<RunningCountdown> running = runningCountdowns(bus);
    bool any = false;
    for (const RunningCountdown& instance : running) {
        if (request == AskRunning::Status) {
            std::printf("%s\n", qPrintable(instance.text()));
            any = true;
        } else if (instance.counting && cancelCountdown(bus, instance)) {
            std::printf("canceled: %s\n", qPrintable(instance.text()));
            any = true;
        }
    }
    if (!any) {
        std::fprintf(stderr, "halvora: %s\n",
                     request == AskRunning::Status ? "Halvora does not run in this session"
                                                   : "no countdown runs in this session");
    }
    return any ? 0 : 1;
}

} // namespace

int runHalvora(int argc, char* argv[], const QString& settingsDirectory) {
    // Help, the version and a bad argument are answered before anything needs a display.
    const CommandLine commandLine =
        parseCommandLine(argumentList(argc, argv), QStringLiteral(HALVORA_VERSION));
    if (const auto* answer = std::get_if<PrintAndExit>(&commandLine)) {
        return print(*answer);
    }
    if (const auto* request = std::get_if<AskRunning>(&commandLine)) {
        return askRunning(argc, argv, *request);
    }
    const StartChoices& choices = std::get<StartChoices>(commandLine);
    DisplayChoice display = chooseDisplay();
    if (!display.unavailable.empty()) {
        std::fprintf(stderr, "halvora: %s\n", display.unavailable.c_str());
        return 1;
    }
    if (!display.platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", display.platform);
    }
    // A session manager that has told the program to end may close its end of the connection
    // first: the program's own goodbye on it must fail quietly instead of killing the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The session is over: the program ends as at the session manager's Die. While the
    // application object itself is being destroyed there is nothing left to end.
    whenSessionManagerConnectionBreaks([] {
        if (TApplication* application = TApplication::instance()) {
            application->Terminate();
        }
    });
    // What the window reaches beyond itself lives longer than the window, which the application
    // object destroys when it ends.
    LocaleTimeSettings timeSource;
    SystemClock clock;
    BootTimeClock elapsed;
    DesktopWindowSystem windows;
    paintWithoutSharedMemory();
    // The guard below reports through the application object, so initialising it stays outside.
    PlatformStartGuard platformStart(display.passedOver);
    TApplication application(argc, argv, timeSource);
    if (const std::string noScreen = platformStart.done(); !noScreen.empty()) {
        std::fprintf(stderr, "halvora: %s\n", noScreen.c_str());
        return 1;
    }
    display.xConnection.reset();
    // The compositor finds the desktop entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.halvora.Halvora"));
    // Children of the application object, so that they also outlive the window; D-Bus needs the
    // application object first.
    auto* power = new PowerActions(&application);
    auto* inhibitor = new LogindInhibitor(QDBusConnection::systemBus(), &application);
    auto* notifier = new DesktopNotifier(QDBusConnection::sessionBus(), &application);
    auto* sleep = new SystemSleepWatch(QDBusConnection::systemBus(), &application);
    auto* offered = new CountdownService(QDBusConnection::sessionBus(), clock, &application);
    // A notification of its own, beside the minute's warning: either may be shown without the
    // other, and each has its Cancel.
    auto* refusalNotifier = new DesktopNotifier(QDBusConnection::sessionBus(), &application);
    auto* foresight =
        new RefusalForesight(QDBusConnection::sessionBus(), QDBusConnection::systemBus(),
                             *refusalNotifier, application.timeSettings(), &application);
    auto* timeZone = new TimeZoneWatch(QDBusConnection::systemBus(), &application);
    // The plugins the program runs on, the platform with its theme and input method, are loaded
    // with the application object. Every image it shows is a PNG, which Qt reads itself; without
    // a plugin path Qt no longer loads every image plugin installed to find that out, as the
    // style's first group box and the calendar's arrows would make it do. Qt's Wayland platform
    // loads its shell and buffer integrations only with the first window, from that path.
    if (!onWayland()) {
        QCoreApplication::setLibraryPaths({});
        // The window opens within reach with its frame from the first map. A window manager
        // answers at once; one that keeps silent holds the window's first appearance up briefly.
        application.setFrameForecast([](WId window) {
            return forecastFrame(std::string(), window, std::chrono::milliseconds(200));
        });
    }
    try {
        application.setTitle(QStringLiteral("Halvora"));
        application.setApplicationVersion(QStringLiteral(HALVORA_VERSION));
        application.setWindowIcon(programIcon());
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
                         &TApplication::EndSession);
        application.CreateForm(
            TimerForm, TimerFormPorts{clock, elapsed, application.defaultBeep(), *power,
                                      [&windows](CountdownView& view) {
                                          return std::make_unique<OldAppCloser>(view, windows);
                                      },
                                      application.timeSettings(), application.Title().toStdString(),
                                      settingsDirectory, inhibitor, notifier, sleep});
        // The notification's Cancel is the window's.
        QObject::connect(notifier, &DesktopNotifier::cancelRequested, TimerForm->ButtonCancel,
                         &TButton::click);
        // So is the one asked for on the session bus, which also hears the countdown's course.
        QObject::connect(offered, &CountdownService::cancelRequested, TimerForm->ButtonCancel,
                         &TButton::click);
        TimerForm->addCountdownListener(*offered);
        QObject::connect(refusalNotifier, &DesktopNotifier::cancelRequested,
                         TimerForm->ButtonCancel, &TButton::click);
        TimerForm->addCountdownListener(*foresight);
        // The countdown in the panel goes with the window.
        auto* tray = new CountdownTray(*TimerForm, clock, application.timeSettings(), TimerForm);
        TimerForm->addCountdownListener(*tray);
        // The clock shows the new zone's time at once, not at its next tick.
        QObject::connect(timeZone, &TimeZoneWatch::timeZoneChanged, TimerForm,
                         &TTimerForm::TimeZoneChanged);
        // Once the window is up: the window system is ready before the first search.
        QTimer::singleShot(0, &application, [&windows] { windows.prepare(); });
        if (!choices.empty()) {
            // Once the loop runs, the window is shown and its settings restored: the choices
            // override those, and an error in them goes to the default error display.
            QTimer::singleShot(0, TimerForm,
                               [&choices] { applyStartChoices(*TimerForm, choices); });
        }
        application.Run();
    } catch (const Exception& error) {
        application.ShowException(error);
    }
    return 0;
}
