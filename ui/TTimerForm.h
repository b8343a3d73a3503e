// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/ActionWarden.h"
#include "core/CountdownController.h"
#include "core/CountdownListeners.h"
#include "core/CountdownView.h"
#include "core/Ports.h"
#include "core/TimerPort.h"
#include "core/WheelStepView.h"
#include "core/WheelStepper.h"
#include "toolkit/TForm.h"
#include "ui/TimerFormPorts.h"

#include <QString>
#include <Qt>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QShowEvent;
class TButton;
class TCheckBox;
class TDateTimePicker;
class TEdit;
class TFormStorage;
class TGroupBox;
class TLabel;
class TRadioGroup;
class TSpeedButton;
class TTimer;

// The program's one window: the stored layout with its bindings, the countdown and the wheel
// stepping behind its controls, and the handlers that serve only the window (the reset strips, the
// credit, the about box, Exit and the resize rule).
class TTimerForm : public TForm,
                   public CountdownView,
                   public TimerPort,
                   public WheelStepView,
                   public PowerActionListener {
    Q_OBJECT

public:
    explicit TTimerForm(const TimerFormPorts& ports);
    ~TTimerForm() override;

    // The components, each held here as soon as the stored layout makes it; the window owns them.
    TSpeedButton* SpeedButtonRT = nullptr;
    TSpeedButton* SpeedButtonRC = nullptr;
    TGroupBox* GroupBoxRT = nullptr;
    TGroupBox* GroupBoxRC = nullptr;
    TButton* ButtonStart = nullptr;
    TButton* ButtonCancel = nullptr;
    TRadioGroup* RadioGroupAction = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TDateTimePicker* DatePicker = nullptr;
    TDateTimePicker* TimePickerRT = nullptr;
    TDateTimePicker* TimePickerRC = nullptr;
    TTimer* TimerTL = nullptr;
    TGroupBox* GroupBoxTL = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TButton* ButtonClose = nullptr;
    TLabel* TLText = nullptr;
    TGroupBox* GroupBoxCurrTime = nullptr;
    TLabel* CurrTimeLabel = nullptr;
    TTimer* NowTimer = nullptr;
    TCheckBox* CheckBoxOldApp = nullptr;
    TEdit* AppEdit = nullptr;
    TFormStorage* FormStorage1 = nullptr;

    // The countdown's handlers, bound to the controls and run by the countdown controller.
    void SpeedButtonRTClick(const TSpeedButton* Sender);
    void ButtonStartClick();
    void ButtonCancelClick();
    void TimerTLTimer();
    void NowTimerTimer();
    void TimePickerRTChange();
    void DatePickerChange();
    void CheckBoxOldAppClick();
    // The system's time zone changed.
    void TimeZoneChanged();

    // The wheel stepping's handler, bound to the form's OnMouseWheel and run by the wheel stepper.
    void FormMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
    std::int32_t FWheelCount() const { return m_wheel.FWheelCount(); }
    TDateTime FWheelStep() const { return m_wheel.FWheelStep(); }

    // The window's own handlers.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void FormMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void SpeedButton4Click();
    void ButtonCloseClick();
    void FormResize();

    // CountdownView
    bool isDown(SpeedButtonName button) const override;
    bool isEnabled(ControlName control) const override;
    void setEnabled(ControlName control, bool enabled) override;
    DateTimePickerModel& picker(PickerName picker) override;
    void setFormCaption(const std::string& caption) override;
    void setTimeLeftCaption(const std::string& caption) override;
    void setTimeLeftColor(TColor color) override;
    void setClockCaption(const std::string& caption) override;
    void setTimeLeftBoxCaption(const std::string& caption) override;
    int actionIndex() const override;
    std::vector<std::string> actionItems() const override;
    bool closeOldAppChecked() const override;
    std::string appEditText() const override;

    // TimerPort, over TimerTL and NowTimer
    bool isEnabled(TimerName timer) const override;
    void setEnabled(TimerName timer, bool enabled) override;
    int interval(TimerName timer) const override;

    // PowerActionListener: the countdown's handler of a power action that did not go through.
    void powerActionFailed(const std::string& message) override;

    // Whatever else follows the countdown, besides the warning; each must last until the window is
    // destroyed.
    void addCountdownListener(CountdownListener& listener) { m_listeners.add(listener); }

    // WheelStepView, over the controls' current places
    TPoint clientOrigin() const override;
    TControlBounds bounds(ControlName control) const override;
    int tag(PickerName picker) const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The stored layout: every control and component with its stored properties, then the event
    // bindings.
    void loadLayout(const TimerFormPorts& ports);
    void createControls(const TimerFormPorts& ports);
    void keepLeftHandColumnInReach();
    void applyFurtherProperties();
    void applyTabOrder();
    void bindEvents();

    QWidget* control(ControlName control) const;
    TTimer* timer(TimerName timer) const;

    const Clock& m_clock;
    PowerAction& m_power;
    std::unique_ptr<AppCloser> m_closer;
    // Destroyed after the controller, which may still tell it of the countdown's end.
    std::unique_ptr<ActionWarden> m_warden;
    CountdownListeners m_listeners;
    std::unique_ptr<CountdownController> m_controller;
    WheelStepper m_wheel{*this, *this};
};

// The program's main window, created by the entry point.
extern TTimerForm* TimerForm;
