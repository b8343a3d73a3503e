#include "app/Program.h"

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
#include <memory>

int runHalvora(int argc, char* argv[], const QString& settingsDirectory) {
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
        application.Run();
    } catch (const Exception& error) {
        application.ShowException(error);
    }
    return 0;
}
