// The stored layout of the main window, designed at 120 pixels per inch, and its event bindings.

#include "core/Colors.h"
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

#include <QPalette>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

// The layout names "MS Sans Serif" for the window and "Arial" for the big labels. Liberation Sans
// has Arial's metrics; for the bitmap MS Sans Serif, whose TrueType successor is drawn to nearly
// the same widths as Arial, it is also the nearest face at hand, and unlike the wider default face
// it keeps every caption inside the width the layout gives it.
const QString WindowFace = QStringLiteral("Liberation Sans");
const QString BigFace = QStringLiteral("Liberation Sans");

enum class Kind { SpeedButton, GroupBox, Label, Picker, Button, RadioGroup, CheckBox, Edit };

constexpr int NoTab = -1;

struct ControlRow {
    const char* name;
    Kind kind;
    const char* parent; // nullptr: the window
    int left, top, width, height;
    const char* caption;        // the caption, or an edit's text
    int tabOrder;               // among the siblings; NoTab: takes no focus
    const char* accessibleName; // nullptr: the caption says what the control is
};

// clang-format off
const ControlRow Controls[] = {
//   name                 kind                parent                 left   top   width   height caption                tab accessible name
    {"SpeedButtonRT",     Kind::SpeedButton,  nullptr,                 0,    8,     23,      73, "",                 NoTab, "Real time mode"},
    {"SpeedButtonRC",     Kind::SpeedButton,  nullptr,                 0,   96,     23,      41, "",                 NoTab, "Countdown mode"},
    {"SpeedButton4",      Kind::SpeedButton,  nullptr,               104,  152,    153,      25, "",                 NoTab, "About"},
    {"GroupBoxRT",        Kind::GroupBox,     nullptr,                24,    0,    233,      81, "Real Time Off",        0, nullptr},
    {"Label1",            Kind::Label,        "GroupBoxRT",            5,   19,     29,      16, "Date",             NoTab, nullptr},
    {"Label2",            Kind::Label,        "GroupBoxRT",            5,   51,     31,      16, "Time",             NoTab, nullptr},
    {"SpeedButton2",      Kind::SpeedButton,  "GroupBoxRT",            7,   34,     29,       8, "",                 NoTab, "Reset date"},
    {"SpeedButton3",      Kind::SpeedButton,  "GroupBoxRT",            7,   66,     29,       8, "",                 NoTab, "Reset time"},
    {"DatePicker",        Kind::Picker,       "GroupBoxRT",           40,   16,    185,      24, nullptr,                0, "Date"},
    {"TimePickerRT",      Kind::Picker,       "GroupBoxRT",           40,   48,    185,      24, nullptr,                1, "Time"},
    {"GroupBoxRC",        Kind::GroupBox,     nullptr,                24,   88,    233,      49, "Reverse Count ",       1, nullptr},
    {"Label3",            Kind::Label,        "GroupBoxRC",            5,   21,     31,      16, "Time",             NoTab, nullptr},
    {"SpeedButton1",      Kind::SpeedButton,  "GroupBoxRC",            7,   36,     29,       8, "",                 NoTab, "Reset countdown"},
    {"TimePickerRC",      Kind::Picker,       "GroupBoxRC",           40,   16,    185,      24, nullptr,                0, "Countdown"},
    {"ButtonStart",       Kind::Button,       nullptr,                 0,  240,     81,      41, "Start",                4, nullptr},
    {"ButtonCancel",      Kind::Button,       nullptr,                88,  240,     83,      41, "Cancel",               5, nullptr},
    {"RadioGroupAction",  Kind::RadioGroup,   nullptr,                 0,  144,     97,      89, "Action",               3, nullptr},
    {"GroupBoxTL",        Kind::GroupBox,     nullptr,               264,    0,    577,     137, "Time Left",            2, nullptr},
    {"TLText",            Kind::Label,        "GroupBoxTL",            2,   18,    573,     117, "",                 NoTab, nullptr},
    {"ButtonClose",       Kind::Button,       nullptr,               176,  240,     83,      41, "Exit",                 6, nullptr},
    {"GroupBoxCurrTime",  Kind::GroupBox,     nullptr,               264,  144,    577,     137, "Current Time",         7, nullptr},
    {"CurrTimeLabel",     Kind::Label,        "GroupBoxCurrTime",      2,   18,    573,     117, "",                 NoTab, nullptr},
    {"CheckBoxOldApp",    Kind::CheckBox,     nullptr,               104,  184,    137,      17, "Close Old APPS",       8, nullptr},
    {"AppEdit",           Kind::Edit,         nullptr,               104,  208,    153,      24, "mixmp3",               9, "Application to close"},
};

// The pickers' stored properties, applied in this order: Checked, then Date, then Time, which hold
// the same value.
struct PickerRow {
    const char* name;
    TDateTimeKind kind;
    bool showCheckbox;
    bool checked;
    TDateTime value;
};

const PickerRow Pickers[] = {
//   name            kind     check box  Checked  Date and Time
    {"DatePicker",   dtkDate, true,      false,   36627.52848113426},  // 2000-04-11 12:41:00.770
    {"TimePickerRT", dtkTime, false,     true,    36627.52850393519},  // 2000-04-11 12:41:02.740
    {"TimePickerRC", dtkTime, false,     true,    36597.000023148146}, // 2000-03-12 00:00:02.000
};

// Stored font heights, in pixels without internal leading at 120 pixels per inch.
constexpr int WindowFontHeight = 13;
constexpr int BigFontHeight = 120;
// clang-format on

const PickerRow& pickerRow(const QString& name) {
    return *std::find_if(std::begin(Pickers), std::end(Pickers),
                         [&name](const PickerRow& row) { return name == QLatin1String(row.name); });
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
    std::map<QString, QWidget*> byName;
    for (const ControlRow& row : Controls) {
        const QString name = QLatin1String(row.name);
        QWidget* parent = row.parent ? byName.at(QLatin1String(row.parent)) : this;
        QWidget* widget = nullptr;
        const QString caption = row.caption ? QString::fromUtf8(row.caption) : QString();
        switch (row.kind) {
        case Kind::SpeedButton: {
            auto* button = new TSpeedButton(parent);
            button->setCaption(caption);
            widget = button;
            break;
        }
        case Kind::GroupBox: {
            auto* box = new TGroupBox(parent);
            box->setCaption(caption);
            widget = box;
            break;
        }
        case Kind::Label:
            widget = new TLabel(parent);
            break;
        case Kind::Picker: {
            const PickerRow& stored = pickerRow(name);
            auto* picker =
                new TDateTimePicker(stored.kind, stored.showCheckbox, ports.clock.now(), parent);
            DateTimePickerModel& model = picker->model();
            model.beginApplyingStoredProperties();
            model.setChecked(stored.checked);
            model.setDate(stored.value);
            model.setTime(stored.value);
            model.endApplyingStoredProperties();
            widget = picker;
            break;
        }
        case Kind::Button: {
            auto* button = new TButton(parent);
            button->setCaption(caption);
            widget = button;
            break;
        }
        case Kind::RadioGroup: {
            auto* group = new TRadioGroup(parent);
            group->setCaption(caption);
            widget = group;
            break;
        }
        case Kind::CheckBox: {
            auto* box = new TCheckBox(parent);
            box->setCaption(caption);
            widget = box;
            break;
        }
        case Kind::Edit: {
            auto* edit = new TEdit(parent);
            edit->setText(caption);
            widget = edit;
            break;
        }
        }
        widget->setObjectName(name);
        placeControl(widget, row.left, row.top, row.width, row.height);
        // A label sizes itself to its caption, so it gets the caption once it is in place.
        if (auto* label = qobject_cast<TLabel*>(widget)) {
            label->setCaption(caption);
        }
        if (row.accessibleName) {
            widget->setAccessibleName(QString::fromUtf8(row.accessibleName));
            // A screen reader names the part that has the focus, a picker's text field.
            if (QWidget* focused = widget->focusProxy()) {
                focused->setAccessibleName(QString::fromUtf8(row.accessibleName));
            }
        }
        byName.emplace(name, widget);
    }

    TimerTL = new TTimer(ports.elapsed, this);
    TimerTL->setObjectName(QStringLiteral("TimerTL"));
    TimerTL->setEnabled(false);
    TimerTL->setInterval(1000);
    NowTimer = new TTimer(ports.elapsed, this);
    NowTimer->setObjectName(QStringLiteral("NowTimer"));
    NowTimer->setInterval(1000);

    FormStorage1 = new TFormStorage(*this, ports.settingsDirectory);
    FormStorage1->setObjectName(QStringLiteral("FormStorage1"));
    FormStorage1->setIniFileName(QStringLiteral("Halvora"));
    FormStorage1->setStoredProps({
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

    // Binding the components to their members by name, in the order the class declares them.
    const auto bind = [this]<typename T>(T*& member, const char* name) {
        member = findChild<T*>(QLatin1String(name));
    };
    bind(SpeedButtonRT, "SpeedButtonRT");
    bind(SpeedButtonRC, "SpeedButtonRC");
    bind(GroupBoxRT, "GroupBoxRT");
    bind(GroupBoxRC, "GroupBoxRC");
    bind(ButtonStart, "ButtonStart");
    bind(ButtonCancel, "ButtonCancel");
    bind(RadioGroupAction, "RadioGroupAction");
    bind(Label1, "Label1");
    bind(Label2, "Label2");
    bind(Label3, "Label3");
    bind(DatePicker, "DatePicker");
    bind(TimePickerRT, "TimePickerRT");
    bind(TimePickerRC, "TimePickerRC");
    bind(GroupBoxTL, "GroupBoxTL");
    bind(SpeedButton1, "SpeedButton1");
    bind(SpeedButton2, "SpeedButton2");
    bind(SpeedButton3, "SpeedButton3");
    bind(SpeedButton4, "SpeedButton4");
    bind(ButtonClose, "ButtonClose");
    bind(TLText, "TLText");
    bind(GroupBoxCurrTime, "GroupBoxCurrTime");
    bind(CurrTimeLabel, "CurrTimeLabel");
    bind(CheckBoxOldApp, "CheckBoxOldApp");
    bind(AppEdit, "AppEdit");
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

    RadioGroupAction->setItems(
        {QStringLiteral("PowerOff"), QStringLiteral("ReBoot"), QStringLiteral("LogOff")});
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
            const QWidget* rowParent =
                row.parent ? findChild<QWidget*>(QLatin1String(row.parent)) : this;
            if (rowParent == parent && row.tabOrder != NoTab) {
                siblings.push_back(&row);
            }
        }
        std::stable_sort(
            siblings.begin(), siblings.end(),
            [](const ControlRow* a, const ControlRow* b) { return a->tabOrder < b->tabOrder; });
        for (const ControlRow* row : siblings) {
            QWidget* widget = findChild<QWidget*>(QLatin1String(row->name));
            if (row->kind == Kind::GroupBox) {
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
    const auto handler = [this](void (TTimerForm::*method)()) {
        return [this, method] {
            (this->*method)();
        };
    };
    const auto mouseMoveHandler =
        [this](void (TTimerForm::*method)(Qt::KeyboardModifiers, int, int)) {
            return [this, method](Qt::KeyboardModifiers shift, int x, int y) {
                (this->*method)(shift, x, y);
            };
        };
    // clang-format off
    OnMouseMove                      = mouseMoveHandler(&TTimerForm::FormMouseMove);
    OnMouseWheel                     = std::bind_front(&TTimerForm::FormMouseWheel, this);
    OnResize                         = handler(&TTimerForm::FormResize);
    SpeedButtonRT->OnClick           = [this] { SpeedButtonRTClick(SpeedButtonRT); };
    SpeedButtonRC->OnClick           = [this] { SpeedButtonRTClick(SpeedButtonRC); };
    SpeedButton4->OnClick            = handler(&TTimerForm::SpeedButton4Click);
    SpeedButton4->OnMouseMove        = mouseMoveHandler(&TTimerForm::SpeedButton4MouseMove);
    SpeedButton2->OnClick            = handler(&TTimerForm::SpeedButton2Click);
    SpeedButton3->OnClick            = handler(&TTimerForm::SpeedButton3Click);
    DatePicker->model().OnChange     = handler(&TTimerForm::DatePickerChange);
    DatePicker->model().OnCloseUp    = handler(&TTimerForm::DatePickerChange);
    TimePickerRT->model().OnChange   = handler(&TTimerForm::TimePickerRTChange);
    SpeedButton1->OnClick            = handler(&TTimerForm::SpeedButton1Click);
    ButtonStart->OnClick             = handler(&TTimerForm::ButtonStartClick);
    ButtonCancel->OnClick            = handler(&TTimerForm::ButtonCancelClick);
    ButtonClose->OnClick             = handler(&TTimerForm::ButtonCloseClick);
    CheckBoxOldApp->OnClick          = handler(&TTimerForm::CheckBoxOldAppClick);
    TimerTL->OnTimer                 = handler(&TTimerForm::TimerTLTimer);
    NowTimer->OnTimer                = handler(&TTimerForm::NowTimerTimer);
    // clang-format on
}
