// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Exceptions.h"
#include "core/Ports.h"
#include "core/TimeSettings.h"
#include "toolkit/TForm.h"

#include <QApplication>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <qwindowdefs.h>
#include <type_traits>
#include <utility>
#include <vector>

// The application object: the title, the forms it owns (the main form is the first one created that
// still exists; a form deleted before the end simply drops out),
// the event loop, the default error display for every Exception that leaves an event handler or
// a timer tick, the regional time settings and the default beep.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // Reads the regional time settings from `timeSource` now and again at every locale change.
    TApplication(int& argc, char** argv, RegionalTimeSource& timeSource);
    // Destroys the forms as the program's exit handling does: hidden, OnDestroy, then freed.
    ~TApplication() override;

    static TApplication* instance();

    QString Title() const { return m_title; }
    // The caption of error boxes. It is not made Qt's application display name: Qt would append
    // that to every window title, so the form's caption would no longer be the caption it set.
    void setTitle(const QString& title) { m_title = title; }

    // Creates a form of class T into `form`. The first form created becomes the main form. If the
    // constructor throws, `form` is null and the error goes on.
    template <typename T, typename... Args> void CreateForm(T*& form, Args&&... args);

    TForm* MainForm() const;

    // Shows the main form and runs the event loop until the application terminates; returns the
    // loop's exit code.
    int Run();

    // The session manager asks whether the session may end: the main form's close query runs
    // (it saves the settings) and its answer is returned. The program goes on running until the
    // session manager ends it (Terminate), or cancels and the session goes on.
    bool QueryEndSession();
    // The session ends now: the event loop ends with code 0, and no close query runs again. The
    // session manager's Die comes here, as the platform's request to quit.
    void Terminate();
    // The end of the session without a session manager to answer, as a termination signal brings
    // it: the close query and then, unless it refuses, Terminate.
    void EndSession();

    // The default error display for `error`, captioned with the title. While the session ends
    // nobody is there to answer a box: the text goes to standard error instead, as one line.
    void ShowException(const Exception& error);
    // What the toolkit does with an error that escaped a handler: nothing for EAbort, else the
    // default error display.
    void HandleException(const Exception& error);
    // The same for an error caught where no exception may leave (a D-Bus reply's handler, which
    // Qt's signal machinery calls): handled from an event of its own, once the delivery is over.
    void HandleExceptionLater(std::exception_ptr error);

    // One process-wide set, refreshed in place when the locale changes.
    const TimeSettings& timeSettings() const { return m_timeSettings; }
    BeepPort& defaultBeep() { return m_beep; }

    // The frame that the window manager will put around a native window that has not mapped yet,
    // in the window system's pixels, where the window system can tell it beforehand; null where
    // it cannot. Asked for when the window has been created and read, once, before it maps, so
    // that the window manager answers while the window prepares its first show.
    using FrameAnswer = std::function<QMargins()>;
    using FrameForecast = std::function<FrameAnswer(WId window)>;
    void setFrameForecast(FrameForecast forecast) { m_frameForecast = std::move(forecast); }
    FrameAnswer askFrameForecast(WId window) const {
        return m_frameForecast ? m_frameForecast(window) : FrameAnswer();
    }

    bool notify(QObject* receiver, QEvent* event) override;

Q_SIGNALS:
    void timeSettingsChanged();

protected:
    bool event(QEvent* event) override;

private:
    class DefaultBeep : public BeepPort {
    public:
        void beep() override;
    };

    void writeErrorLine(const QString& text);
    void adoptForm(TForm* form);
    void readTimeSettings();
    void destroyForms();

    RegionalTimeSource& m_timeSource;
    TimeSettings m_timeSettings;
    DefaultBeep m_beep;
    FrameForecast m_frameForecast;
    QString m_title;
    std::vector<QPointer<TForm>> m_forms;
    bool m_sessionEnding = false;
    // A save that fails at the close query fails again at the destruction: the reader gets the
    // line once.
    QString m_lastErrorLine;
};

template <typename T, typename... Args> void TApplication::CreateForm(T*& form, Args&&... args) {
    static_assert(std::is_base_of_v<TForm, T>, "a form derives from TForm");
    form = nullptr;
    form = new T(std::forward<Args>(args)...);
    adoptForm(form);
}
