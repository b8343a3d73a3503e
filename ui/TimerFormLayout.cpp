// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stored layout of the main window, designed at 120 pixels per inch, and its event bindings.

#include "core/Clock.h"
#include "core/Colors.h"
#include "core/ElapsedClock.h"
#include "core/SessionEnd.h"
#include "toolkit/ColorConversion.h"
#include "toolkit/TButton.h"
#include "toolkit/TCheckBox.h"
#include "toolkit/TDateTimePicker.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TRadioGroup.h"
#include "toolkit/TSpeedButton.h"
#include "toolkit/TTimer.h"
#include "ui/TFormStorage.h"
#include "ui/TTimerForm.h"

#include <QKeySequence>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The layout names "MS Sans Serif" for the window and "Arial" for the big labels. Liberation Sans
// has Arial's metrics; for the bitmap MS Sans Serif, whose TrueType successor is drawn to nearly
// the same widths as Arial, it is also the nearest face at hand, and unlike the wider default face
// it keeps every caption inside the width the layout gives it.
const QString WindowFace = QStringLiteral("Liberation Sans");
const QString BigFace = QStringLiteral("Liberation Sans");

// The member of the window that holds a control, which also says what kind of control it is.
using ControlMember =
    std::variant<TSpeedButton * TTimerForm::*, TGroupBox * TTimerForm::*, TLabel * TTimerForm::*,
                 TDateTimePicker * TTimerForm::*, TButton * TTimerForm::*,
                 TRadioGroup * TTimerForm::*, TCheckBox * TTimerForm::*, TEdit * TTimerForm::*>;

constexpr int NoTab = -1;

struct ControlRow {
    const char* name;
    ControlMember member;
    TGroupBox* TTimerForm::*parent; // nullptr: the window
    int left, top, width, height;
    const char* caption;        // the caption, or an edit's text
    int tabOrder;               // among the siblings; NoTab: takes no focus
    const char* accessibleName; // nullptr: the caption says what the control is
};

// clang-format off
const ControlRow Controls[] = {
//   name                member                          parent                          left   top width height caption                tab accessible name
    {"SpeedButtonRT",    &TTimerForm::SpeedButtonRT,     nullptr,                           0,    8,   23,   73, "",                 NoTab, "Real time mode"},
    {"SpeedButtonRC",    &TTimerForm::SpeedButtonRC,     nullptr,                           0,   96,   23,   41, "",                 NoTab, "Countdown mode"},
    {"SpeedButton4",     &TTimerForm::SpeedButton4,      nullptr,                         104,  152,  153,   25, "",                 NoTab, "About"},
    {"GroupBoxRT",       &TTimerForm::GroupBoxRT,        nullptr,                          24,    0,  233,   81, "Real Time Off",        0, nullptr},
    {"Label1",           &TTimerForm::Label1,            &TTimerForm::GroupBoxRT,           5,   19,   29,   16, "Date",             NoTab, nullptr},
    {"Label2",           &TTimerForm::Label2,            &TTimerForm::GroupBoxRT,           5,   51,   31,   16, "Time",             NoTab, nullptr},
    {"SpeedButton2",     &TTimerForm::SpeedButton2,      &TTimerForm::GroupBoxRT,           7,   34,   29,    8, "",                 NoTab, "Reset date"},
    {"SpeedButton3",     &TTimerForm::SpeedButton3,      &TTimerForm::GroupBoxRT,           7,   66,   29,    8, "",                 NoTab, "Reset time"},
    {"DatePicker",       &TTimerForm::DatePicker,        &TTimerForm::GroupBoxRT,          40,   16,  185,   24, nullptr,                0, "Date"},
    {"TimePickerRT",     &TTimerForm::TimePickerRT,      &TTimerForm::GroupBoxRT,          40,   48,  185,   24, nullptr,                1, "Time"},
    {"GroupBoxRC",       &TTimerForm::GroupBoxRC,        nullptr,                          24,   88,  233,   49, "Reverse Count ",       1, nullptr},
    {"Label3",           &TTimerForm::Label3,            &TTimerForm::GroupBoxRC,           5,   21,   31,   16, "Time",             NoTab, nullptr},
    {"SpeedButton1",     &TTimerForm::SpeedButton1,      &TTimerForm::GroupBoxRC,           7,   36,   29,    8, "",                 NoTab, "Reset countdown"},
    {"TimePickerRC",     &TTimerForm::TimePickerRC,      &TTimerForm::GroupBoxRC,          40,   16,  185,   24, nullptr,                0, "Countdown"},
    {"ButtonStart",      &TTimerForm::ButtonStart,       nullptr,                           0,  240,   81,   41, "Start",                4, nullptr},
    {"ButtonCancel",     &TTimerForm::ButtonCancel,      nullptr,                          88,  240,   83,   41, "Cancel",               5, nullptr},
    {"RadioGroupAction", &TTimerForm::RadioGroupAction,  nullptr,                           0,  144,   97,   89, "Action",               3, nullptr},
    {"GroupBoxTL",       &TTimerForm::GroupBoxTL,        nullptr,                         264,    0,  577,  137, "Time Left",            2, nullptr},
    {"TLText",           &TTimerForm::TLText,            &TTimerForm::GroupBoxTL,           2,   18,  573,  117, "",                 NoTab, nullptr},
    {"ButtonClose",      &TTimerForm::ButtonClose,       nullptr,                         176,  240,   83,   41, "Exit",                 6, nullptr},
    {"GroupBoxCurrTime", &TTimerForm::GroupBoxCurrTime,  nullptr,                         264,  144,  577,  137, "Current Time",         7, nullptr},
    {"CurrTimeLabel",    &TTimerForm::CurrTimeLabel,     &TTimerForm::GroupBoxCurrTime,     2,   18,  573,  117, "",                 NoTab, nullptr},
    {"CheckBoxOldApp",   &TTimerForm::CheckBoxOldApp,    nullptr,                         104,  184,  137,   17, "Close Old APPS",       8, nullptr},
    {"AppEdit",          &TTimerForm::AppEdit,           nullptr,                         104,  208,  153,   24, "mixmp3",               9, "Application to close"},
};

// The pickers' stored properties, applied in this order: Checked, then Date, then Time, which hold
// the same value.
struct PickerRow {
    TDateTimePicker* TTimerForm::*member;
    TDateTimeKind kind;
    bool showCheckbox;
    bool checked;
    TDateTime value;
};

const PickerRow Pickers[] = {
//   member                      kind     check box  Checked  Date and Time
    {&TTimerForm::DatePicker,   dtkDate, true,      false,   36627.52848113426},  // 2000-04-11 12:41:00.770
    {&TTimerForm::TimePickerRT, dtkTime, false,     true,    36627.52850393519},  // 2000-04-11 12:41:02.740
    {&TTimerForm::TimePickerRC, dtkTime, false,     true,    36597.000023148146}, // 2000-03-12 00:00:02.000
};

// Stored font heights, in pixels without internal leading at 120 pixels per inch.
constexpr int WindowFontHeight = 13;
constexpr int BigFontHeight = 120;
// clang-format on

const PickerRow& pickerRow(TDateTimePicker* TTimerForm::*member) {
    return *std::find_if(std::begin(Pickers), std::end(Pickers),
                         [member](const PickerRow& row) { return row.member == member; });
}

// The control that a row's member holds once it is made.
QWidget* controlOf(TTimerForm& form, const ControlMember& member) {
    return std::visit([&form](auto held) -> QWidget* { return form.*held; }, member);
}

QWidget* parentOf(TTimerForm& form, const ControlRow& row) {
    return row.parent ? static_cast<QWidget*>(form.*row.parent) : &form;
}

QString captionOf(const ControlRow& row) {
    return row.caption ? QString::fromUtf8(row.caption) : QString();
}

TDateTimePicker* makePicker(const PickerRow& stored, const Clock& clock, QWidget* parent) {
    auto* picker = new TDateTimePicker(stored.kind, stored.showCheckbox, clock.now(), parent);
    DateTimePickerModel& model = picker->model();
    model.beginApplyingStoredProperties();
    model.setChecked(stored.checked);
    model.setDate(stored.value);
    model.setTime(stored.value);
    model.endApplyingStoredProperties();
    return picker;
}

// Makes the control as its member's type says, with what it takes before it is placed; the member
// holds it from then on.
QWidget* makeControl(TTimerForm& form, const ControlRow& row, const Clock& clock) {
    QWidget* parent = parentOf(form, row);
    return std::visit(
        [&](auto member) -> QWidget* {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*member)>>;
            Control* control = nullptr;
            if constexpr (std::is_same_v<Control, TDateTimePicker>) {
                control = makePicker(pickerRow(member), clock, parent);
            } else if constexpr (std::is_same_v<Control, TEdit>) {
                control = new TEdit(parent);
                control->setText(captionOf(row));
            } else if constexpr (std::is_same_v<Control, TLabel>) {
                control = new TLabel(parent);
            } else {
                control = new Control(parent);
                control->setCaption(captionOf(row));
            }
            form.*member = control;
            return control;
        },
        row.member);
}

void nameForScreenReaders(QWidget* control, const char* accessibleName) {
    if (!accessibleName) {
        return;
    }
    control->setAccessibleName(QString::fromUtf8(accessibleName));
    // A screen reader names the part that has the focus, a picker's text field.
    if (QWidget* focused = control->focusProxy()) {
        focused->setAccessibleName(QString::fromUtf8(accessibleName));
    }
}

void createTimers(TTimerForm& form, const ElapsedClock& elapsed) {
    form.TimerTL = new TTimer(elapsed, &form);
    form.TimerTL->setObjectName(QStringLiteral("TimerTL"));
    form.TimerTL->setEnabled(false);
    form.TimerTL->setInterval(1000);
    form.NowTimer = new TTimer(elapsed, &form);
    form.NowTimer->setObjectName(QStringLiteral("NowTimer"));
    form.NowTimer->setInterval(1000);
}

void createFormStorage(TTimerForm& form, const QString& settingsDirectory) {
    form.FormStorage1 = new TFormStorage(form, settingsDirectory);
    form.FormStorage1->setObjectName(QStringLiteral("FormStorage1"));
    form.FormStorage1->setIniFileName(QStringLiteral("Halvora"));
    form.FormStorage1->setStoredProps({
        QStringLiteral("CheckBoxOldApp.Checked"),
        QStringLiteral("AppEdit.Text"),
        QStringLiteral("TimePickerRC.Date"),
        QStringLiteral("TimePickerRC.Time"),
        QStringLiteral("TimePickerRT.Date"),
        QStringLiteral("TimePickerRT.Time"),
        QStringLiteral("DatePicker.Date"),
        QStringLiteral("DatePicker.Time"),
        QStringLiteral("DatePicker.Checked"),
        QStringLiteral("RadioGroupAction.ItemIndex"),
        QStringLiteral("GroupBoxTL.Width"),
        QStringLiteral("GroupBoxCurrTime.Width"),
    });
}

} // namespace

void TTimerForm::loadLayout(const TimerFormPorts& ports) {
    loadDesign(TFormDesign{WindowFace, WindowFontHeight, 120, 16});
    setObjectName(QStringLiteral("TimerForm"));
    setCaption(QStringLiteral("Halvora"));
    // The stored place and size are those of the outer window; the frame that the window manager
    // adds is not known before the window is mapped, so the client area takes the stored size and
    // FormResize fits its height when the window is first shown.
    move(277, 48);
    resize(867, 316);
    // The window is made before its controls, with the form storage, whose placement asks the
    // window manager then about the frame it will put around it: the answer, which the window's
    // first map waits for, comes while the controls are made and laid out.
    createFormStorage(*this, ports.settingsDirectory);
    create();
    {
        const ApplicationFontOfForm windowFont(*this);
        createControls(ports);
    }
    keepLeftHandColumnInReach();
    applyFurtherProperties();
    applyTabOrder();
    bindEvents();
    // The components finish loading: the form storage takes over the window's show, close query
    // and destruction.
    FormStorage1->Loaded();
}

void TTimerForm::createControls(const TimerFormPorts& ports) {
    for (const ControlRow& row : Controls) {
        QWidget* control = makeControl(*this, row, ports.clock);
        control->setObjectName(QLatin1String(row.name));
        placeControl(control, row.left, row.top, row.width, row.height);
        // A label sizes itself to its caption, so it gets the caption once it is in place.
        if (auto* label = qobject_cast<TLabel*>(control)) {
            label->setCaption(captionOf(row));
        }
        nameForScreenReaders(control, row.accessibleName);
    }
    createTimers(*this, ports.elapsed);
}

void TTimerForm::keepLeftHandColumnInReach() {
    // Restored bounds never hide the controls that a user needs: the pickers, the action group and
    // the three buttons. Only the right-hand boxes, which the resize rule stretches, may lose
    // width.
    int right = 0;
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             GroupBoxRT, GroupBoxRC, RadioGroupAction, ButtonStart, ButtonCancel, ButtonClose}) {
        right = std::max(right, control->geometry().right() + 1);
    }
    setLeastClientWidth(right);
}

void TTimerForm::applyFurtherProperties() {
    SpeedButtonRT->setGroupIndex(1);
    SpeedButtonRC->setGroupIndex(1);
    SpeedButtonRC->setDown(true);
    // The mode buttons take no focus, so a keyboard reaches them through a key each, which clicks
    // the button as the mouse does. Ctrl with a digit is no mnemonic, types nothing into an edit or
    // a picker, and the common desktops leave it to their programs; 1 and 2 follow the buttons
    // from the top.
    for (const auto& [button, key] :
         {std::pair{SpeedButtonRT, Qt::Key_1}, std::pair{SpeedButtonRC, Qt::Key_2}}) {
        const QKeySequence shortcut(Qt::CTRL | key);
        button->setShortcut(shortcut);
        button->setAccessibleDescription(
            QStringLiteral("Shortcut: %1").arg(shortcut.toString(QKeySequence::NativeText)));
    }
    for (TSpeedButton* strip : {SpeedButton4, SpeedButton2, SpeedButton3, SpeedButton1}) {
        strip->setFlat(true);
    }

    Label2->setAutoFillBackground(true);
    QPalette label2Palette = Label2->palette();
    label2Palette.setColor(QPalette::Window, toQColor(clBtnFace));
    Label2->setPalette(label2Palette);

    DatePicker->setProperty("Tag", 1);

    setOwnFont(ButtonStart, WindowFace, WindowFontHeight);
    QPalette startPalette = ButtonStart->palette();
    startPalette.setColor(QPalette::ButtonText, toQColor(clLime));
    ButtonStart->setPalette(startPalette);

    QStringList actions;
    for (SessionEnd end : SessionEnds) {
        actions.append(QString::fromLatin1(sessionEndName(end)));
    }
    RadioGroupAction->setItems(actions);
    RadioGroupAction->setItemIndex(0);

    for (TLabel* big : {TLText, CurrTimeLabel}) {
        big->setAlign(alClient);
        big->setAlignment(taRightJustify);
        setOwnFont(big, BigFace, BigFontHeight);
        // Opaque, so that the redraw every second stops at the label instead of repainting the
        // group box and the window behind it.
        big->setAutoFillBackground(true);
    }

    CheckBoxOldApp->setChecked(true);
}

void TTimerForm::applyTabOrder() {
    // Tab orders count among siblings; a group box passes the focus through its own contents at its
    // place in the order.
    std::vector<QWidget*> chain;
    const auto walk = [this, &chain](const auto& self, const QWidget* parent) -> void {
        std::vector<const ControlRow*> siblings;
        for (const ControlRow& row : Controls) {
            if (parentOf(*this, row) == parent && row.tabOrder != NoTab) {
                siblings.push_back(&row);
            }
        }
        std::stable_sort(
            siblings.begin(), siblings.end(),
            [](const ControlRow* a, const ControlRow* b) { return a->tabOrder < b->tabOrder; });
        for (const ControlRow* row : siblings) {
            QWidget* widget = controlOf(*this, row->member);
            if (std::holds_alternative<TGroupBox * TTimerForm::*>(row->member)) {
                self(self, widget);
                continue;
            }
            // setTabOrder passes the focus on to a control's focus proxy; a control that takes no
            // focus itself, such as the radio group, takes it in its parts, in their order.
            if (widget->focusPolicy() & Qt::TabFocus) {
                chain.push_back(widget);
                continue;
            }
            for (QWidget* part : widget->findChildren<QWidget*>()) {
                if (part->focusPolicy() & Qt::TabFocus) {
                    chain.push_back(part);
                }
            }
        }
    };
    walk(walk, this);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
}

void TTimerForm::bindEvents() {
    // clang-format off
    OnMouseMove                      = std::bind_front(&TTimerForm::FormMouseMove, this);
    OnMouseWheel                     = std::bind_front(&TTimerForm::FormMouseWheel, this);
    OnResize                         = std::bind_front(&TTimerForm::FormResize, this);
    SpeedButtonRT->OnClick           = std::bind_front(&TTimerForm::SpeedButtonRTClick, this, SpeedButtonRT);
    SpeedButtonRC->OnClick           = std::bind_front(&TTimerForm::SpeedButtonRTClick, this, SpeedButtonRC);
    SpeedButton4->OnClick            = std::bind_front(&TTimerForm::SpeedButton4Click, this);
    SpeedButton4->OnMouseMove        = std::bind_front(&TTimerForm::SpeedButton4MouseMove, this);
    SpeedButton2->OnClick            = std::bind_front(&TTimerForm::SpeedButton2Click, this);
    SpeedButton3->OnClick            = std::bind_front(&TTimerForm::SpeedButton3Click, this);
    DatePicker->model().OnChange     = std::bind_front(&TTimerForm::DatePickerChange, this);
    DatePicker->model().OnCloseUp    = std::bind_front(&TTimerForm::DatePickerChange, this);
    TimePickerRT->model().OnChange   = std::bind_front(&TTimerForm::TimePickerRTChange, this);
    SpeedButton1->OnClick            = std::bind_front(&TTimerForm::SpeedButton1Click, this);
    ButtonStart->OnClick             = std::bind_front(&TTimerForm::ButtonStartClick, this);
    ButtonCancel->OnClick            = std::bind_front(&TTimerForm::ButtonCancelClick, this);
    ButtonClose->OnClick             = std::bind_front(&TTimerForm::ButtonCloseClick, this);
    CheckBoxOldApp->OnClick          = std::bind_front(&TTimerForm::CheckBoxOldAppClick, this);
    TimerTL->OnTimer                 = std::bind_front(&TTimerForm::TimerTLTimer, this);
    NowTimer->OnTimer                = std::bind_front(&TTimerForm::NowTimerTimer, this);
    // clang-format on
}
