// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/TTimerForm.h"

#include "core/Exceptions.h"
#include "toolkit/MessageDialog.h"
#include "toolkit/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"
#include "toolkit/TTimer.h"
#include "ui/LifecycleLog.h"

#include <QPoint>
#include <QRect>
#include <QShowEvent>
#include <algorithm>
#include <exception>

TTimerForm* TimerForm = nullptr;

namespace {

const QString AboutText = QStringLiteral("Written By Quillfen  [30.10.2000]\n\n"
                                         "Note:  use mouse wheel for changing time and date\n"
                                         "       Wheel:\t\t seconds or days\n"
                                         "       Wheel+WheelPress:\t decimal seconds\n"
                                         "       Wheel+Alt:\t\t minutes \n"
                                         "       Wheel+Shift/Ctrl:\t hours");

const QString Credit = QStringLiteral("Written By Quillfen");

} // namespace

TTimerForm::TTimerForm(const TimerFormPorts& ports)
    : m_clock(ports.clock)
    , m_power(ports.power) {
    loadLayout(ports);
    // Whatever took the close query at load keeps it; the log line only reports that it ran.
    OnCloseQuery = [taken = std::move(OnCloseQuery)](bool& canClose) {
        qCDebug(lcLifecycle) << "close query";
        if (taken) {
            taken(canClose);
        }
    };
    m_closer = ports.makeCloser(*this);
    if (ports.inhibitor && ports.notifier) {
        m_warden =
            std::make_unique<ActionWarden>(*ports.inhibitor, *ports.notifier, ports.clock,
                                           ports.timeSettings, ports.applicationTitle, OneMinute);
        m_listeners.add(*m_warden);
    }
    m_controller = std::make_unique<CountdownController>(
        CountdownPorts{*this, *this, ports.beep, *m_closer, ports.power, ports.clock,
                       ports.timeSettings, ports.applicationTitle, &m_listeners, ports.sleep});
    m_power.setListener(this);
}

TTimerForm::~TTimerForm() {
    // The power port is not owned by the window, so it must let go of the listener before the
    // controller is destroyed.
    m_power.setListener(nullptr);
}

void TTimerForm::powerActionFailed(const std::string& message) {
    // The failure arrives inside the D-Bus reply's handler, which no exception may leave.
    try {
        m_controller->PowerActionFailed(message);
    } catch (const Exception&) {
        TApplication::instance()->HandleExceptionLater(std::current_exception());
    }
}

void TTimerForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimizing; only the
    // program's own show is logged.
    if (!event->spontaneous()) {
        qCDebug(lcLifecycle) << "window shown";
    }
}

// Serves both mode buttons. The object name given by the layout, "SpeedButtonRT" or
// "SpeedButtonRC", is what tells the controller which one was clicked, so renaming a control
// changes behaviour.
void TTimerForm::SpeedButtonRTClick(const TSpeedButton* Sender) {
    m_controller->SpeedButtonRTClick(Sender->objectName().toStdString());
}

void TTimerForm::ButtonStartClick() {
    m_controller->ButtonStartClick();
}

void TTimerForm::ButtonCancelClick() {
    m_controller->ButtonCancelClick();
}

void TTimerForm::TimerTLTimer() {
    m_controller->TimerTLTimer();
}

void TTimerForm::NowTimerTimer() {
    m_controller->NowTimerTimer();
}

void TTimerForm::TimePickerRTChange() {
    m_controller->TimePickerRTChange();
}

void TTimerForm::DatePickerChange() {
    m_controller->DatePickerChange();
}

void TTimerForm::CheckBoxOldAppClick() {
    m_controller->CheckBoxOldAppClick();
}

void TTimerForm::TimeZoneChanged() {
    m_controller->TimeZoneChanged();
}

void TTimerForm::FormMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled) {
    m_wheel.FormMouseWheel(Shift, WheelDelta, MousePos, Handled);
}

void TTimerForm::SpeedButton1Click() {
    // The fraction of a TDateTime is the time of day, so 0.0 means 00:00:00.
    TimePickerRC->setTime(0.0);
}

void TTimerForm::SpeedButton2Click() {
    DatePicker->setDate(m_clock.now());
}

void TTimerForm::SpeedButton3Click() {
    TimePickerRT->setTime(m_clock.now());
}

void TTimerForm::SpeedButton4MouseMove(Qt::KeyboardModifiers, int, int) {
    SpeedButton4->setCaption(Credit);
}

void TTimerForm::FormMouseMove(Qt::KeyboardModifiers, int, int) {
    SpeedButton4->setCaption(QString());
}

void TTimerForm::SpeedButton4Click() {
    ShowMessageDialog(AboutText);
}

void TTimerForm::ButtonCloseClick() {
    Close();
}

// Stretches both right-hand boxes to the window's right edge and fits the height to the lower one.
// With the layout's numbers, a client width of 867 gives 867 - 264 = 603 and the height becomes
// 144 + 137 = 281. The least client width is 259, where 259 - 264 is negative, hence the clamp to
// 0. The height does not depend on the window's current height, so a resize caused by setting it
// settles at the same value.
void TTimerForm::FormResize() {
    GroupBoxTL->resize(std::max(0, ClientWidth() - GroupBoxTL->x()), GroupBoxTL->height());
    GroupBoxCurrTime->resize(std::max(0, ClientWidth() - GroupBoxCurrTime->x()),
                             GroupBoxCurrTime->height());
    setClientHeight(GroupBoxCurrTime->y() + GroupBoxCurrTime->height());
}

// A new ControlName needs its case here, because the callers use the result without a null check.
QWidget* TTimerForm::control(ControlName name) const {
    switch (name) {
    case ControlName::GroupBoxRT:
        return GroupBoxRT;
    case ControlName::DatePicker:
        return DatePicker;
    case ControlName::TimePickerRT:
        return TimePickerRT;
    case ControlName::Label1:
        return Label1;
    case ControlName::Label2:
        return Label2;
    case ControlName::GroupBoxRC:
        return GroupBoxRC;
    case ControlName::TimePickerRC:
        return TimePickerRC;
    case ControlName::Label3:
        return Label3;
    case ControlName::ButtonStart:
        return ButtonStart;
    case ControlName::ButtonCancel:
        return ButtonCancel;
    case ControlName::AppEdit:
        return AppEdit;
    }
    return nullptr;
}

bool TTimerForm::isDown(SpeedButtonName button) const {
    return (button == SpeedButtonName::SpeedButtonRT ? SpeedButtonRT : SpeedButtonRC)->Down();
}

bool TTimerForm::isEnabled(ControlName name) const {
    // A group box's Enabled is its own: it blocks input without greying its contents.
    if (const auto* box = qobject_cast<const TGroupBox*>(control(name))) {
        return box->Enabled();
    }
    const QWidget* widget = control(name);
    // Asks for the control's own state, leaving out a disabled parent, which plain isEnabled()
    // would count in.
    return widget->isEnabledTo(widget->parentWidget());
}

void TTimerForm::setEnabled(ControlName name, bool enabled) {
    // The call has to go through the TGroupBox pointer: QWidget::setEnabled is not virtual, and
    // through a QWidget pointer it would disable the contents as well.
    if (auto* box = qobject_cast<TGroupBox*>(control(name))) {
        box->setEnabled(enabled);
        return;
    }
    control(name)->setEnabled(enabled);
}

DateTimePickerModel& TTimerForm::picker(PickerName name) {
    switch (name) {
    case PickerName::DatePicker:
        return DatePicker->model();
    case PickerName::TimePickerRT:
        return TimePickerRT->model();
    case PickerName::TimePickerRC:
        // Leaves the switch for the return below, so that each path yields a valid reference.
        break;
    }
    return TimePickerRC->model();
}

void TTimerForm::setFormCaption(const std::string& caption) {
    setCaption(QString::fromStdString(caption));
}

void TTimerForm::setTimeLeftCaption(const std::string& caption) {
    TLText->setCaption(QString::fromStdString(caption));
}

void TTimerForm::setTimeLeftColor(TColor color) {
    TLText->setFontColor(color);
}

void TTimerForm::setClockCaption(const std::string& caption) {
    CurrTimeLabel->setCaption(QString::fromStdString(caption));
}

void TTimerForm::setTimeLeftBoxCaption(const std::string& caption) {
    GroupBoxTL->setCaption(QString::fromStdString(caption));
}

int TTimerForm::actionIndex() const {
    return RadioGroupAction->ItemIndex();
}

// Keeps the radio group's order, so actionIndex() is a position in this list: 0 is "PowerOff", 2
// is "LogOff".
std::vector<std::string> TTimerForm::actionItems() const {
    std::vector<std::string> items;
    for (const QString& item : RadioGroupAction->Items()) {
        items.push_back(item.toStdString());
    }
    return items;
}

bool TTimerForm::closeOldAppChecked() const {
    return CheckBoxOldApp->Checked();
}

std::string TTimerForm::appEditText() const {
    return AppEdit->Text().toStdString();
}

TTimer* TTimerForm::timer(TimerName name) const {
    return name == TimerName::TimerTL ? TimerTL : NowTimer;
}

bool TTimerForm::isEnabled(TimerName name) const {
    return timer(name)->Enabled();
}

void TTimerForm::setEnabled(TimerName name, bool enabled) {
    timer(name)->setEnabled(enabled);
}

int TTimerForm::interval(TimerName name) const {
    return timer(name)->Interval();
}

TPoint TTimerForm::clientOrigin() const {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return TPoint{origin.x(), origin.y()};
}

// Relative to the control's parent, not to the window: DatePicker at 40 inside GroupBoxRT at 24
// lies 64 from the window's left edge.
TControlBounds TTimerForm::bounds(ControlName name) const {
    const QRect place = control(name)->geometry();
    return TControlBounds{place.x(), place.y(), place.width(), place.height()};
}

int TTimerForm::tag(PickerName name) const {
    const TDateTimePicker* picker = name == PickerName::DatePicker     ? DatePicker
                                    : name == PickerName::TimePickerRT ? TimePickerRT
                                                                       : TimePickerRC;
    // The layout sets "Tag" on DatePicker alone, to 1; an unset property converts to 0 for the two
    // time pickers.
    return picker->property("Tag").toInt();
}
