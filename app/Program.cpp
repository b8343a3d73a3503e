#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "core/Exceptions.h"
#include "system/AppCloser.h"
#include "system/DesktopWindowSystem.h"
#include "system/LocaleTimeSettings.h"
#include "system/PowerActions.h"
#include "system/SystemClock.h"
#include "system/TerminationSignals.h"
#include "toolkit/TApplication.h"
#include "ui/TTimerForm.h"

#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

int print(const PrintAndExit& answer) {
    std::fputs(answer.text.toLocal8Bit().constData(), answer.toStandardError ? stderr : stdout);
    return answer.exitStatus;
}

} // namespace

int runHalvora(int argc, char* argv[], const QString& settingsDirectory) {
    // Help, the version and a bad argument are answered before anything needs a display.
    const CommandLine commandLine =
        parseCommandLine(argumentList(argc, argv), QStringLiteral(HALVORA_VERSION));
    if (const auto* answer = std::get_if<PrintAndExit>(&commandLine)) {
        return print(*answer);
    }
    const StartChoices& choices = std::get<StartChoices>(commandLine);
    if (const std::optional<std::string> reason = displayUnavailable()) {
        std::fprintf(stderr, "halvora: %s\n", reason->c_str());
        return 1;
    }
    // What the window reaches beyond itself lives longer than the window, which the application
    // object destroys when it ends.
    LocaleTimeSettings timeSource;
    SystemClock clock;
    BootTimeClock elapsed;
    DesktopWindowSystem windows;
    // The guard below reports through the application object, so initialising it stays outside.
    TApplication application(argc, argv, timeSource);
    // A child of the application object, so that it also outlives the window; D-Bus needs the
    // application object first.
    auto* power = new PowerActions(&application);
    try {
        application.setTitle(QStringLiteral("Halvora"));
        application.setApplicationVersion(QStringLiteral(HALVORA_VERSION));
        application.setWindowIcon(QIcon(QStringLiteral(":/org.halvora.Halvora.png")));
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
                         &TApplication::EndSession);
        application.CreateForm(
            TimerForm, TimerFormPorts{clock, elapsed, application.defaultBeep(), *power,
                                      [&windows](CountdownView& view) {
                                          return std::make_unique<OldAppCloser>(view, windows);
                                      },
                                      application.timeSettings(), application.Title().toStdString(),
                                      settingsDirectory});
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
