#include "toolkit/TLabel.h"

#include "toolkit/ColorConversion.h"
#include "toolkit/TGroupBox.h"

#include <QEvent>
#include <QPalette>

TLabel::TLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(taLeftJustify);
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    if (m_align == alNone) {
        resize(sizeHint());
    }
}

void TLabel::setAlign(TAlign align) {
    if (m_align == alClient && parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(this);
    }
    m_align = align;
    if (align == alClient && parentWidget() != nullptr) {
        parentWidget()->installEventFilter(this);
        fitToParent();
    }
}

void TLabel::setAlignment(TAlignment alignment) {
    m_alignment = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    QLabel::setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::setFontColor(TColor color) {
    m_fontColor = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Active, QPalette::WindowText, toQColor(color));
    colors.setColor(QPalette::Inactive, QPalette::WindowText, toQColor(color));
    setPalette(colors);
}

bool TLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fitToParent();
    }
    return QLabel::eventFilter(watched, event);
}

void TLabel::fitToParent() {
    const QWidget* parent = parentWidget();
    if (const auto* box = qobject_cast<const TGroupBox*>(parent)) {
        setGeometry(box->clientRect());
    } else {
        setGeometry(parent->rect());
    }
}
