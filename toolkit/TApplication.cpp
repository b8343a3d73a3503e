// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TApplication.h"

#include "toolkit/ErrorDisplay.h"

#include <QByteArray>
#include <QEvent>
#include <QMetaObject>
#include <QScopeGuard>
#include <QSessionManager>
#include <cstdio>
#include <utility>

namespace {

// The session manager keeps no countdown for the next session; a restart there would only open
// the window, with the session manager's own arguments on the command line. The program starts
// when the user starts it.
void neverRestart(QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
}

} // namespace

TApplication::TApplication(int& argc, char** argv, RegionalTimeSource& timeSource)
    : QApplication(argc, argv)
    , m_timeSource(timeSource) {
    readTimeSettings();
    // Qt answers the session manager's request when this returns; the program then waits for the
    // session manager to end it. Leaving before the answer counts, for some session managers, as
    // an answer that never came, and they wait out their timeout before ending the session.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        neverRestart(manager);
        if (!QueryEndSession()) {
            manager.cancel();
        }
    });
    connect(this, &QGuiApplication::saveStateRequest, this, &neverRestart);
}

TApplication::~TApplication() {
    destroyForms();
}

TApplication* TApplication::instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

TForm* TApplication::MainForm() const {
    for (const QPointer<TForm>& form : m_forms) {
        if (form != nullptr) {
            return form;
        }
    }
    return nullptr;
}

int TApplication::Run() {
    if (TForm* mainForm = MainForm()) {
        mainForm->show();
    }
    return exec();
}

bool TApplication::QueryEndSession() {
    TForm* mainForm = MainForm();
    if (mainForm == nullptr) {
        return true;
    }
    const bool wasEnding = std::exchange(m_sessionEnding, true);
    const auto restore = qScopeGuard([this, wasEnding] { m_sessionEnding = wasEnding; });
    try {
        return mainForm->CloseQuery();
    } catch (const Exception& error) {
        // The session manager's request arrives inside its library's callback, which no exception
        // may cross; the close query stops where it threw, as a handler does.
        HandleException(error);
        return true;
    }
}

void TApplication::Terminate() {
    m_sessionEnding = true;
    exit(0);
}

void TApplication::EndSession() {
    if (QueryEndSession()) {
        Terminate();
    }
}

void TApplication::ShowException(const Exception& error) {
    const QString caption = m_title.isEmpty() ? applicationName() : m_title;
    const QString message = QString::fromStdString(error.Message());
    if (m_sessionEnding) {
        writeErrorLine(caption + QStringLiteral(": ") + errorDisplayText(message));
    } else {
        showErrorBox(caption, message);
    }
}

void TApplication::HandleException(const Exception& error) {
    if (dynamic_cast<const EAbort*>(&error) != nullptr) {
        return;
    }
    ShowException(error);
}

void TApplication::HandleExceptionLater(std::exception_ptr error) {
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            try {
                std::rethrow_exception(error);
            } catch (const Exception& raised) {
                HandleException(raised);
            }
        },
        Qt::QueuedConnection);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        // The handler stops where it threw; the program goes on.
        HandleException(error);
        return true;
    }
}

bool TApplication::event(QEvent* event) {
    // The session manager's Die. Qt would close every window, running the close query a second
    // time; the session's close query has run at the save request, or the destruction saves.
    if (event->type() == QEvent::Quit) {
        Terminate();
        return true;
    }
    if (event->type() == QEvent::LocaleChange) {
        readTimeSettings();
        Q_EMIT timeSettingsChanged();
    }
    return QApplication::event(event);
}

void TApplication::DefaultBeep::beep() {
    QApplication::beep();
}

void TApplication::writeErrorLine(const QString& text) {
    const QString line = text.simplified();
    if (line == m_lastErrorLine) {
        return;
    }
    m_lastErrorLine = line;
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void TApplication::adoptForm(TForm* form) {
    m_forms.emplace_back(form);
}

void TApplication::readTimeSettings() {
    m_timeSettings = TimeSettings::from(m_timeSource.read());
}

void TApplication::destroyForms() {
    while (!m_forms.empty()) {
        QPointer<TForm> form = m_forms.back();
        m_forms.pop_back();
        if (form == nullptr) {
            continue;
        }
        form->hide();
        try {
            form->destroying();
        } catch (const Exception& error) {
            HandleException(error);
        }
        delete form;
    }
}
