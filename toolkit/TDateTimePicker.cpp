// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toolkit/TDateTimePicker.h"

#include "toolkit/DateTimeConversion.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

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

public:
    // The widest text that the field shows whole in `font`, without scrolling it: QLineEdit keeps
    // two pixels on each side and a pixel for the cursor, and makes room for glyphs that reach
    // out of their advance.
    int textRoom(const QFont& font) const {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const QRect field =
            style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
        const QMargins margins = lineEdit()->textMargins();
        const QFontMetrics metrics(font);
        return field.width() - margins.left() - margins.right() - 2 * 2 - 1 -
               std::max(0, -metrics.minLeftBearing()) - std::max(0, -metrics.minRightBearing());
    }
};

// A time picker's field of two-digit numbers, typed as its user expects a duration or a clock time
// to be typed. Left to itself the edit drops a digit typed where a click left the cursor in a
// full field, since the field would grow to three digits, and takes a separator typed just after
// a full field has moved on to the next field as a second move, skipping that field. Here the
// digit replaces the field under the cursor, and that separator is taken as the move already made.
class TimePickerEdit : public PickerEdit {
public:
    explicit TimePickerEdit(QWidget* parent)
        : PickerEdit(parent) {
        // A click, or any other move of the cursor, ends what the last digit began.
        connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &TimePickerEdit::forgetMove);
        connect(lineEdit(), &QLineEdit::selectionChanged, this, &TimePickerEdit::forgetMove);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_movedOnByDigit && !event->text().isEmpty() && event->text() == separatorPassed()) {
            m_movedOnByDigit = false;
            event->accept();
            return;
        }
        const bool digit = typesDigit(*event);
        if (digit && !lineEdit()->hasSelectedText() &&
            sectionText(currentSection()).size() == FieldDigits) {
            setSelectedSection(currentSection());
        }
        const int fieldBefore = currentSectionIndex();
        PickerEdit::keyPressEvent(event);
        m_movedOnByDigit = digit && currentSectionIndex() != fieldBefore;
    }

private:
    static constexpr int FieldDigits = 2;

    static bool typesDigit(const QKeyEvent& key) {
        return key.text().size() == 1 && key.text().front().isDigit() &&
               !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    }

    // The separator in front of the field that a digit moved on to, which that move selected.
    QString separatorPassed() const {
        const int start = lineEdit()->selectionStart();
        return start > 0 ? lineEdit()->text().mid(start - 1, 1) : QString();
    }

    void forgetMove() { m_movedOnByDigit = false; }

    bool m_movedOnByDigit = false;
};

// The frame that a date picker draws around its tick box, text and drop-down arrow.
constexpr int FrameWidth = 1;

// The long date that is widest in `metrics`: each weekday in each month, on days of two digits,
// in `year` (the digits of a year are of one width in the faces at hand).
QString widestDate(const QFontMetrics& metrics, const QLocale& locale, const QString& format,
                   int year) {
    QString widest;
    int widestWidth = -1;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day <= 28; ++day) {
            const QString text = locale.toString(QDate(year, month, day), format);
            if (const int width = metrics.horizontalAdvance(text); width > widestWidth) {
                widest = text;
                widestWidth = width;
            }
        }
    }
    return widest;
}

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
    , m_edit(kind == dtkDate ? new PickerEdit(this) : new TimePickerEdit(this)) {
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
        // The picker's own frame holds the field, which therefore has none.
        m_edit->setFrame(false);

        m_dropDown = new QToolButton(this);
        m_dropDown->setArrowType(Qt::DownArrow);
        m_dropDown->setAutoRaise(true);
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
    // Arranged when it first shows, at the resize that every widget gets then, in the size and
    // font it has by that time.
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

void TDateTimePicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Until the picker's resize at its first show, arranging it would measure every date of a
    // year for a size and font it may never show: the window's first paint waited for that.
    if (event->type() == QEvent::FontChange && !testAttribute(Qt::WA_PendingResizeEvent)) {
        arrange();
    }
}

void TDateTimePicker::paintEvent(QPaintEvent* event) {
    if (m_dropDown == nullptr) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = FrameWidth;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
}

bool TDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && m_dropDown != nullptr &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update(); // the frame shows the focus
    }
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
    // A date picker is framed as one field, the tick box and the drop-down arrow inside it beside
    // the text, so that the text has all the width between them; a time picker is its edit.
    const QRect inside =
        m_dropDown != nullptr
            ? rect().marginsRemoved(QMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth))
            : rect();
    int left = inside.left();
    int right = inside.right() + 1;
    if (m_checkBox != nullptr) {
        const int boxWidth = m_checkBox->sizeHint().width();
        m_checkBox->setGeometry(left + 1, inside.top(), boxWidth, inside.height());
        left += 1 + boxWidth;
    }
    if (m_dropDown != nullptr) {
        // Wide enough for the arrow, no wider.
        const int buttonWidth = inside.height() * 2 / 3;
        right -= buttonWidth;
        m_dropDown->setGeometry(right, inside.top(), buttonWidth, inside.height());
    }
    m_edit->setGeometry(left, inside.top(), std::max(0, right - left), inside.height());
    if (m_dropDown != nullptr) {
        fitDateTextBeforeItIsPainted();
    }
}

// Measuring every date of a year takes most of a millisecond. Until its window has been on the
// screen, the picker fits the text from the event loop: the window maps first, and the display's
// first expose, which paints the window, is delivered after the events posted before it.
void TDateTimePicker::fitDateTextBeforeItIsPainted() {
    if (window()->testAttribute(Qt::WA_Mapped)) {
        fitDateText();
        return;
    }
    if (!m_fitPosted) {
        m_fitPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fitPosted = false;
                fitDateText();
            },
            Qt::QueuedConnection);
    }
}

void TDateTimePicker::fitDateText() {
    // The layout leaves the picker less width than the long date takes in the window font: the
    // text is drawn narrower, as much as the widest date of the locale needs and no more, so that
    // every date is shown whole and all in one width.
    QFont fitted = font();
    fitted.setStretch(100);
    const QString widest = widestDate(QFontMetrics(fitted), m_edit->locale(),
                                      m_edit->displayFormat(), toQDate(m_model.Date()).year());
    const auto& edit = static_cast<const PickerEdit&>(*m_edit);
    const auto width = [&widest](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(widest);
    };
    // In proportion first; glyphs drawn narrower round their widths, so narrower still until the
    // text fits.
    int stretch = std::clamp(100 * edit.textRoom(fitted) / std::max(1, width(fitted)), 1, 100);
    fitted.setStretch(stretch);
    while (stretch > 1 && width(fitted) > edit.textRoom(fitted)) {
        fitted.setStretch(--stretch);
    }
    m_edit->setFont(fitted);
}
