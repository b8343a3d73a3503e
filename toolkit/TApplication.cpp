#include "toolkit/TApplication.h"

#include "toolkit/ErrorDisplay.h"

#include <QEvent>
#include <QSessionManager>

TApplication::TApplication(int& argc, char** argv, RegionalTimeSource& timeSource)
    : QApplication(argc, argv)
    , m_timeSource(timeSource) {
    readTimeSettings();
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { EndSession(); });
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

void TApplication::EndSession() {
    TForm* mainForm = MainForm();
    if (mainForm == nullptr || mainForm->CloseQuery()) {
        exit(0);
    }
}

void TApplication::ShowException(const Exception& error) {
    showErrorBox(m_title.isEmpty() ? applicationName() : m_title,
                 QString::fromStdString(error.Message()));
}

void TApplication::HandleException(const Exception& error) {
    if (dynamic_cast<const EAbort*>(&error) != nullptr) {
        return;
    }
    ShowException(error);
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
    if (event->type() == QEvent::LocaleChange) {
        readTimeSettings();
        Q_EMIT timeSettingsChanged();
    }
    return QApplication::event(event);
}

void TApplication::DefaultBeep::beep() {
    QApplication::beep();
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
