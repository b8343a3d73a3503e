#include "toolkit/TDateTimePicker.h"

#include "toolkit/DateTimeConversion.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The picker's text field. The wheel is not its own: the event goes on to the parent, and the
// focus policy leaves out the wheel so that wheeling does not move the focus here.
class PickerEdit : public QDateTimeEdit {
public:
    explicit PickerEdit(QWidget* parent)
        : QDateTimeEdit(parent) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    // Tab leaves the picker for the next control; QDateTimeEdit would walk its own fields first.
    // Only the key is taken here: a typed separator moves to the next field through the same
    // focus function, and must go on doing so.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
                const bool forward =
                    key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                QWidget::focusNextPrevChild(forward);
                return true;
            }
        }
        return QDateTimeEdit::event(event);
    }
};

const QDateTime& firstShown() {
    static const QDateTime first(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return first;
}

const QDateTime& lastShown() {
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    return last;
}

bool opensCalendar(const QKeyEvent& key) {
    return key.key() == Qt::Key_F4 ||
           (key.key() == Qt::Key_Down && key.modifiers().testFlag(Qt::AltModifier));
}

} // namespace

TDateTimePicker::TDateTimePicker(TDateTimeKind kind, bool showCheckbox, TDateTime initial,
                                 QWidget* parent)
    : QWidget(parent)
    , m_model(kind, showCheckbox, initial)
    , m_edit(new PickerEdit(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
    m_edit->setTimeSpec(Qt::UTC);
    m_edit->setDateTimeRange(firstShown(), lastShown());
    m_edit->installEventFilter(this);

    if (showCheckbox) {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setFocusPolicy(Qt::NoFocus);
        m_checkBox->setAccessibleName(kind == dtkDate ? QStringLiteral("Use this date")
                                                      : QStringLiteral("Use this time"));
        connect(m_checkBox, &QCheckBox::clicked, this, &TDateTimePicker::checkBoxClicked);
    }

    if (kind == dtkDate) {
        m_edit->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
        m_edit->setButtonSymbols(QAbstractSpinBox::NoButtons);

        m_dropDown = new QToolButton(this);
        m_dropDown->setArrowType(Qt::DownArrow);
        m_dropDown->setFocusPolicy(Qt::NoFocus);
        m_dropDown->setAccessibleName(QStringLiteral("Open calendar"));
        connect(m_dropDown, &QToolButton::clicked, this, &TDateTimePicker::openCalendar);

        m_popup = new QWidget(this, Qt::Popup);
        // The press outside that closes the calendar must not reopen it on the drop-down button.
        m_popup->setAttribute(Qt::WA_NoMouseReplay);
        m_popup->installEventFilter(this);
    } else {
        m_edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }

    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &TDateTimePicker::editChanged);
    m_model.setDisplay(this);
    showValue(m_model.Date());
    showChecked(m_model.Checked());
    arrange();
}

TDateTimePicker::~TDateTimePicker() {
    // Freed here, before the picker is gone, so that hiding an open calendar reaches no handler.
    if (m_popup != nullptr) {
        m_popup->removeEventFilter(this);
        delete m_popup;
    }
    m_model.setDisplay(nullptr);
}

void TDateTimePicker::showValue(TDateTime value) {
    // Qt reports a program's write as a change; the blocker keeps it from reaching the model.
    const QSignalBlocker blocker(m_edit);
    m_edit->setDateTime(toQDateTime(value));
    m_lastShown = m_edit->dateTime();
}

void TDateTimePicker::showChecked(bool checked) {
    if (m_checkBox != nullptr) {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(checked);
    }
}

bool TDateTimePicker::calendarShowing() const {
    return m_popup != nullptr && m_popup->isVisible();
}

void TDateTimePicker::openCalendar() {
    if (m_popup == nullptr || m_popup->isVisible()) {
        return;
    }
    if (m_calendar == nullptr) {
        createCalendar();
    }
    {
        const QSignalBlocker blocker(m_calendar);
        m_calendar->setSelectedDate(toQDate(m_model.Date()));
    }
    m_lastPicked = m_calendar->selectedDate();
    m_model.userOpenCalendar();
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

// Made at the first opening: its navigation icons make Qt load and ask every image plugin, which
// the start-up need not wait for.
void TDateTimePicker::createCalendar() {
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setDateRange(firstShown().date(), lastShown().date());
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            &TDateTimePicker::calendarSelected);
    connect(m_calendar, &QCalendarWidget::clicked, this, &TDateTimePicker::calendarClicked);
    connect(m_calendar, &QCalendarWidget::activated, this, &TDateTimePicker::closeCalendar);
}

void TDateTimePicker::closeCalendar() {
    if (m_popup != nullptr) {
        m_popup->hide();
    }
}

void TDateTimePicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

bool TDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup && event->type() == QEvent::Hide && m_model.calendarOpen()) {
        // However the calendar closes: a pick, Enter, Escape, or a click outside.
        m_model.userCloseCalendar();
    } else if (watched == m_edit && event->type() == QEvent::KeyPress && m_popup != nullptr &&
               opensCalendar(*static_cast<QKeyEvent*>(event))) {
        openCalendar();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TDateTimePicker::editChanged(const QDateTime& shown) {
    // Return makes the edit report its unchanged value again; only a real change is the user's.
    if (shown == m_lastShown) {
        return;
    }
    m_lastShown = shown;
    m_model.userEdit(fromQDateTime(shown));
}

void TDateTimePicker::checkBoxClicked(bool checked) {
    if (checked) {
        m_model.userTick();
    } else {
        m_model.userUntick();
    }
}

void TDateTimePicker::calendarSelected() {
    if (m_popup->isVisible()) {
        pickDay(m_calendar->selectedDate());
    }
}

void TDateTimePicker::calendarClicked(const QDate& day) {
    pickDay(day);
    closeCalendar();
}

void TDateTimePicker::pickDay(const QDate& day) {
    if (day == m_lastPicked) {
        return;
    }
    m_lastPicked = day;
    m_model.userPickDay(fromQDate(day));
}

void TDateTimePicker::arrange() {
    const int h = height();
    int left = 0;
    int right = width();
    if (m_checkBox != nullptr) {
        const int boxWidth = m_checkBox->sizeHint().width();
        m_checkBox->setGeometry(2, 0, boxWidth, h);
        left = boxWidth + 4;
    }
    if (m_dropDown != nullptr) {
        right -= h;
        m_dropDown->setGeometry(right, 0, h, h);
    }
    m_edit->setGeometry(left, 0, qMax(0, right - left), h);
}
