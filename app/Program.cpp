// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/FirstEvents.h"
#include "app/IconPixels.h"
#include "app/LateDesktop.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/TimeSettings.h"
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
#include "ui/TimerFormPorts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Every size that the package installs, so that a task bar or a switcher scales none. Each image
// reads the program's own pixels in place, and each pixmap keeps them as they are: in the format
// that the window's icon property has, so that the window's creation converts none.
QIcon programIcon() {
    QIcon icon;
    for (const IconPixels& size : programIconPixels()) {
        const QImage image(reinterpret_cast<const uchar*>(size.pixels), size.width, size.height,
                           size.width * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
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

// The display that the window goes to, with Qt's platform set for it; none, once one line has
// said why no display opens.
std::optional<DisplayChoice> chooseAndSetDisplay() {
    DisplayChoice display = chooseDisplay();
    if (!display.unavailable.empty()) {
        std::fprintf(stderr, "halvora: %s\n", display.unavailable.c_str());
        return std::nullopt;
    }
    if (!display.platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", display.platform);
    }
    return display;
}

void endWithTheSession() {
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
}

// What the window reaches beyond itself on this machine. It lives longer than the window, which
// the application object destroys when it ends.
struct BeyondTheWindow {
    LocaleTimeSettings timeSource;
    SystemClock clock;
    BootTimeClock elapsed;
    DesktopWindowSystem windows;
    // Made once the application object is, which the buses need.
    std::optional<LateDesktop> desktop;
};

// What the window reaches on the desktop's buses. Children of the application object, so that
// they also outlive the window; D-Bus needs the application object first.
struct AroundTheWindow {
    PowerActions* power;
    LogindInhibitor* inhibitor;
    DesktopNotifier* notifier;
    SystemSleepWatch* sleep;
    CountdownService* offered;
    // A notification of its own, beside the minute's warning: either may be shown without the
    // other, and each has its Cancel.
    DesktopNotifier* refusalNotifier;
    RefusalForesight* foresight;
    TimeZoneWatch* timeZone;
};

AroundTheWindow connectToTheDesktop(TApplication& application, const Clock& clock) {
    const QDBusConnection session = QDBusConnection::sessionBus();
    const QDBusConnection system = QDBusConnection::systemBus();
    AroundTheWindow around{};
    around.power = new PowerActions(&application);
    around.inhibitor = new LogindInhibitor(system, &application);
    around.notifier = new DesktopNotifier(session, DesktopNotifier::defaultExitWait, &application);
    around.sleep = new SystemSleepWatch(system, &application);
    around.offered = new CountdownService(session, clock, &application);
    around.refusalNotifier =
        new DesktopNotifier(session, DesktopNotifier::defaultExitWait, &application);
    around.foresight =
        new RefusalForesight(session, system, *around.refusalNotifier, application.timeSettings(),
                             RefusalForesight::defaultAnswerTimeout, &application);
    around.timeZone = new TimeZoneWatch(system, &application);
    return around;
}

// One round trip on the toolkit's own connection: every request it made has been carried out.
// QGuiApplication::sync() would deliver pending events besides, from inside the window's show.
void awaitTheServer() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void prepareThePlatform(TApplication& application) {
    // The plugins the program runs on, the platform with its theme and input method, are loaded
    // with the application object. Every image it shows is a PNG, which Qt reads itself; without
    // a plugin path Qt no longer loads every image plugin installed to find that out, as the
    // style's first group box and the calendar's arrows would make it do. Qt's Wayland platform
    // loads its shell and buffer integrations only with the first window, from that path.
    if (onWayland()) {
        return;
    }
    QCoreApplication::setLibraryPaths({});
    // Only on an X server is there a window manager to ask; Qt's offscreen platform and the like
    // have none, nor a connection to ask on.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    // The window opens within reach with its frame from the first map. A window manager answers at
    // once; one that keeps silent holds the window's first appearance up briefly.
    application.setFrameForecast([](WId window) -> TApplication::FrameAnswer {
        // The stand-in that the window manager is asked about copies what the server has.
        awaitTheServer();
        const auto forecast =
            std::make_shared<FrameForecast>(std::string(), window, std::chrono::milliseconds(200));
        return [forecast] {
            return forecast->frame();
        };
    });
}

void nameTheProgram(TApplication& application) {
    application.setTitle(QStringLiteral("Halvora"));
    application.setApplicationVersion(QStringLiteral(HALVORA_VERSION));
}

// Given before the window exists, the icon would reach the display twice as Qt makes the window,
// once from its platform window and once more from the widget: all its sizes are 362 KB, which
// the server reads while the window waits to map. Given once the window exists and before it
// maps, it goes once, and the window still maps with it.
void iconTheWindow(TApplication& application, TTimerForm& form) {
    whenFirstShown(form, [&application] { application.setWindowIcon(programIcon()); });
}

TimerFormPorts windowPorts(TApplication& application, BeyondTheWindow& beyond,
                           const QString& settingsDirectory) {
    LateDesktop& desktop = *beyond.desktop;
    return TimerFormPorts{beyond.clock,
                          beyond.elapsed,
                          application.defaultBeep(),
                          desktop,
                          [&windows = beyond.windows](CountdownView& view) {
                              return std::make_unique<OldAppCloser>(view, windows);
                          },
                          application.timeSettings(),
                          application.Title().toStdString(),
                          settingsDirectory,
                          &desktop,
                          &desktop,
                          &desktop};
}

// What follows the window from around it: each Cancel offered outside is the window's, and what
// hears the countdown's course hears it from the window (through the desktop that stands in for
// them until they exist).
DesktopReach joinToTheWindow(TTimerForm& form, const AroundTheWindow& around) {
    // The notification's Cancel is the window's.
    QObject::connect(around.notifier, &DesktopNotifier::cancelRequested, form.ButtonCancel,
                     &TButton::click);
    // So is the one asked for on the session bus, which also hears the countdown's course.
    QObject::connect(around.offered, &CountdownService::cancelRequested, form.ButtonCancel,
                     &TButton::click);
    QObject::connect(around.refusalNotifier, &DesktopNotifier::cancelRequested, form.ButtonCancel,
                     &TButton::click);
    // The clock shows the new zone's time at once, not at its next tick.
    QObject::connect(around.timeZone, &TimeZoneWatch::timeZoneChanged, &form,
                     &TTimerForm::TimeZoneChanged);
    return DesktopReach{around.power,
                        around.inhibitor,
                        around.notifier,
                        around.sleep,
                        {around.offered, around.foresight}};
}

// The form's listeners besides its own: the buses' ones, then the panel's item.
void listenToTheCountdown(TTimerForm& form, LateDesktop& desktop, const Clock& clock,
                          const TimeSettings& timeSettings) {
    form.addCountdownListener(desktop);
    // The countdown in the panel goes with the window.
    auto* tray = new CountdownTray(form, clock, timeSettings, &form);
    form.addCountdownListener(*tray);
}

// The X display of the window search is not connected here: only the application closer searches
// it, and the closer reads the window list ahead one tick before the expiry, which connects it
// then. A window that counts nothing keeps no connection to it.
void whenTheLoopRuns(BeyondTheWindow& beyond, const StartChoices& choices) {
    const auto reachOut = [&beyond] {
        beyond.desktop->connect();
        beyond.windows.prepare();
    };
    if (choices.start) {
        // A countdown starts before the window shows: what it reaches is there for it.
        reachOut();
    } else {
        // Nothing that the window shows before its first paint needs them, and the window is on
        // the screen sooner without them.
        afterFirstPaint(*TimerForm, reachOut);
    }
    // The window has its icon once it is shown.
    afterFirstPaint(*TimerForm, releaseProgramIconPages);
    if (!choices.empty()) {
        // Once the loop runs, the window is shown and its settings restored: the choices
        // override those, and an error in them goes to the default error display.
        QTimer::singleShot(0, TimerForm, [&choices] { applyStartChoices(*TimerForm, choices); });
    }
}

// The window, from its creation until the message loop ends; an error on the way goes to the
// default error display.
void runTheWindow(TApplication& application, BeyondTheWindow& beyond, const StartChoices& choices,
                  const QString& settingsDirectory) {
    try {
        nameTheProgram(application);
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
                         &TApplication::EndSession);
        application.CreateForm(TimerForm, windowPorts(application, beyond, settingsDirectory));
        iconTheWindow(application, *TimerForm);
        listenToTheCountdown(*TimerForm, *beyond.desktop, beyond.clock, application.timeSettings());
        whenTheLoopRuns(beyond, choices);
        application.Run();
    } catch (const Exception& error) {
        // Where the window was not made or not shown, the error box has the icon all the same.
        if (QGuiApplication::windowIcon().isNull()) {
            application.setWindowIcon(programIcon());
        }
        application.ShowException(error);
    }
}

// The program with its window: 1 when no display opens, else 0 once the window has closed.
int runWithTheWindow(int argc, char* argv[], const StartChoices& choices,
                     const QString& settingsDirectory) {
    std::optional<DisplayChoice> display = chooseAndSetDisplay();
    if (!display) {
        return 1;
    }
    endWithTheSession();
    BeyondTheWindow beyond;
    paintWithoutSharedMemory();
    // The guard below reports through the application object, so initialising it stays outside.
    PlatformStartGuard platformStart(display->passedOver);
    TApplication application(argc, argv, beyond.timeSource);
    if (const std::string noScreen = platformStart.done(); !noScreen.empty()) {
        std::fprintf(stderr, "halvora: %s\n", noScreen.c_str());
        return 1;
    }
    display->xConnection.reset();
    // The compositor finds the desktop entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.halvora.Halvora"));
    beyond.desktop.emplace([&application, &clock = beyond.clock] {
        return joinToTheWindow(*TimerForm, connectToTheDesktop(application, clock));
    });
    prepareThePlatform(application);
    runTheWindow(application, beyond, choices, settingsDirectory);
    return 0;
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
    return runWithTheWindow(argc, argv, std::get<StartChoices>(commandLine), settingsDirectory);
}
