// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/TFormStorage.h"

#include "core/Exceptions.h"
#include "core/NumberTexts.h"
#include "profile/ProfileText.h"
#include "profile/TIniFile.h"
#include "toolkit/ScreenMetrics.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/WindowPlacement.h"

#include <QDir>
#include <QMetaObject>
#include <QMetaType>
#include <QVariant>
#include <QWidget>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Reading removes one pair of quotes that encloses a whole value, so a text that looks quoted
// goes into one more pair.
QString quotedForFile(const QString& text) {
    for (const QChar quote : {QChar(u'"'), QChar(u'\'')}) {
        if (text.startsWith(quote) && text.endsWith(quote)) {
            return u'"' + text + u'"';
        }
    }
    return text;
}

bool isStoredKind(const QMetaProperty& property) {
    switch (property.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// The property of that name, from the most derived class first, so that a class's own spelling
// wins over a base class's name that differs only in letter case.
std::optional<QMetaProperty> findProperty(const QObject& component, const QString& name) {
    const QMetaObject* type = component.metaObject();
    for (int index = type->propertyCount() - 1; index >= 0; --index) {
        const QMetaProperty property = type->property(index);
        if (name.compare(QLatin1String(property.name()), Qt::CaseInsensitive) == 0) {
            return property;
        }
    }
    return std::nullopt;
}

QString pointsText(int a, int b, int c, int d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// The words of a position text, separated by any run of blanks and commas: the integer of word
// `index`, or `otherwise` when it is missing or is not an integer.
class PositionWords {
public:
    // Split by hand: a regular expression here would load its library at every start.
    explicit PositionWords(const QString& text) {
        qsizetype begin = 0;
        for (qsizetype end = 0; end <= text.size(); ++end) {
            if (end == text.size() || text[end] == u' ' || text[end] == u',') {
                if (end > begin) {
                    m_words.append(text.mid(begin, end - begin));
                }
                begin = end + 1;
            }
        }
    }

    int at(int index, int otherwise) const {
        if (index >= m_words.size()) {
            return otherwise;
        }
        return parseInteger(m_words[index].toStdString()).value_or(otherwise);
    }

private:
    QStringList m_words;
};

const QString FormVersionKey = QStringLiteral("FormVersion");
const QString FlagsKey = QStringLiteral("Flags");
const QString ShowCmdKey = QStringLiteral("ShowCmd");
const QString PixelsPerInchKey = QStringLiteral("PixelsPerInch");
const QString MinMaxPosKey = QStringLiteral("MinMaxPos");
const QString NormPosKey = QStringLiteral("NormPos");
const QString VisibleKey = QStringLiteral("Visible");
const QString ActiveControlKey = QStringLiteral("ActiveControl");

// The key of a position for the current screen size: "NormPos(1024x768)".
QString withScreenSuffix(const QString& key) {
    const QSize screen = screenSize();
    return key + QStringLiteral("(%1x%2)").arg(screen.width()).arg(screen.height());
}

} // namespace

TFormStorage::TFormStorage(TForm& form, QString directory)
    : QObject(&form)
    , m_form(form)
    , m_directory(std::move(directory))
    , m_placement(new WindowPlacement(form)) {}

QString TFormStorage::filePath() const {
    return QDir(m_directory).filePath(m_iniFileName);
}

QString TFormStorage::section() const {
    return QLatin1String(m_form.metaObject()->className());
}

void TFormStorage::Loaded() {
    resolveStoredProps();
    m_form.OnShow = [this, previous = std::move(m_form.OnShow)] {
        RestoreFormPlacement();
        if (previous) {
            previous();
        }
    };
    m_form.OnCloseQuery = [this, previous = std::move(m_form.OnCloseQuery)](bool& canClose) {
        if (previous) {
            previous(canClose);
        }
        if (canClose) {
            saveReportingErrors();
        }
    };
    m_form.OnDestroy = [this, previous = std::move(m_form.OnDestroy)] {
        if (!m_saved) {
            m_destroying = true;
            saveReportingErrors();
            m_destroying = false;
        }
        if (previous) {
            previous();
        }
    };
}

void TFormStorage::resolveStoredProps() {
    m_stored.clear();
    for (const QString& entry : m_storedProps) {
        const qsizetype dot = entry.indexOf(u'.');
        if (dot < 0) {
            continue;
        }
        const QString componentName = entry.first(dot).trimmed();
        const QString propertyName = entry.sliced(dot + 1).trimmed();
        if (componentName.isEmpty() || propertyName.isEmpty()) {
            continue;
        }
        QObject* component = findComponent(componentName);
        if (component == nullptr) {
            continue;
        }
        const std::optional<QMetaProperty> property = findProperty(*component, propertyName);
        if (property && property->isWritable() && isStoredKind(*property)) {
            m_stored.push_back({component, *property});
        }
    }
}

QObject* TFormStorage::findComponent(const QString& name) const {
    for (QObject* component : m_form.findChildren<QObject*>()) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            return component;
        }
    }
    return nullptr;
}

QString TFormStorage::storedKey(const StoredProperty& stored) const {
    return stored.component->objectName() + u'_' + QLatin1String(stored.property.name());
}

QString TFormStorage::storedText(const StoredProperty& stored) const {
    const QVariant value = stored.property.read(stored.component);
    switch (stored.property.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::Double:
        return QString::fromStdString(generalFloatText(value.toDouble()));
    default:
        return trimmedValue(value.toString()).toString();
    }
}

void TFormStorage::applyStoredText(const StoredProperty& stored, const QString& text) const {
    switch (stored.property.metaType().id()) {
    case QMetaType::Bool:
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            stored.property.write(stored.component, false);
        } else if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            stored.property.write(stored.component, true);
        }
        break;
    case QMetaType::Int:
        stored.property.write(stored.component, parseInteger(text.toStdString()).value_or(0));
        break;
    case QMetaType::Double: {
        QLocale locale = m_numbers;
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        QString localised = text;
        localised.replace(u'.', locale.decimalPoint());
        bool ok = false;
        const double value = locale.toDouble(localised, &ok);
        if (ok && std::isfinite(value)) {
            stored.property.write(stored.component, value);
        }
        break;
    }
    default:
        stored.property.write(stored.component, text);
        break;
    }
}

void TFormStorage::SaveFormPlacement() {
    if (!m_restored) {
        return;
    }
    TIniFile file(filePath());
    file.WriteInteger(section(), FormVersionKey, Version);
    savePlacement(file);
    file.WriteString(section(), VisibleKey,
                     m_destroying ? QStringLiteral("1") : QStringLiteral("0"));
    if (const QWidget* focused = m_form.ActiveControl()) {
        file.WriteString(section(), ActiveControlKey, focused->objectName());
    }
    for (const StoredProperty& stored : m_stored) {
        const QString text = storedText(stored);
        const bool isText = stored.property.metaType().id() == QMetaType::QString;
        file.WriteString(section(), storedKey(stored), isText ? quotedForFile(text) : text);
    }
    // The whole section reaches the disk at once, or nothing of it does.
    file.UpdateFile();
    m_saved = true;
}

void TFormStorage::savePlacement(TIniFile& file) const {
    // The program's one window is the main form, and it is minimised exactly when the whole
    // program is, so its own state gives "ShowCmd".
    const TWindowPlacement placement = m_placement->get();
    file.WriteInteger(section(), FlagsKey, placement.flags);
    file.WriteInteger(section(), ShowCmdKey, placement.showCmd);
    file.WriteInteger(section(), PixelsPerInchKey, screenPixelsPerInch());
    const QString minMax = pointsText(placement.ptMinPosition.x(), placement.ptMinPosition.y(),
                                      placement.ptMaxPosition.x(), placement.ptMaxPosition.y());
    file.WriteString(section(), withScreenSuffix(MinMaxPosKey), minMax);
    file.WriteString(section(), MinMaxPosKey, minMax);
    const TRect& normal = placement.rcNormalPosition;
    const QString norm = pointsText(normal.left, normal.top, normal.right, normal.bottom);
    file.WriteString(section(), withScreenSuffix(NormPosKey), norm);
    file.WriteString(section(), NormPosKey, norm);
}

void TFormStorage::RestoreFormPlacement() {
    m_saved = false;
    const TIniFile file(filePath());
    const bool current = file.ReadInteger(section(), FormVersionKey, 0) >= Version;
    if (current) {
        restorePosition(file);
        restoreState(file);
    }
    // Before the values and the focus are applied, so that the exit saves the settings even when
    // applying them throws.
    m_restored = true;
    if (current) {
        restoreProperties(file);
        restoreActiveControl(file);
    }
    // The maximised position, where a maximised window's frame would lie just off the screen, is
    // the window manager's on this platform: there is nothing to apply.
}

void TFormStorage::restorePosition(const TIniFile& file) const {
    TWindowPlacement placement = m_placement->get();
    // The window is not shown yet, and applying the placement must not show it.
    placement.showCmd = SW_HIDE;
    placement.flags = file.ReadInteger(section(), FlagsKey, placement.flags);
    const auto read = [this, &file](const QString& key) {
        const QString forThisScreen = file.ReadString(section(), withScreenSuffix(key), QString());
        return forThisScreen.isEmpty() ? file.ReadString(section(), key, QString()) : forThisScreen;
    };
    bool found = false;
    if (const QString text = read(MinMaxPosKey); !text.isEmpty()) {
        found = true;
        const PositionWords words(text);
        placement.ptMinPosition = {words.at(0, 0), words.at(1, 0)};
        placement.ptMaxPosition = {words.at(2, 0), words.at(3, 0)};
    }
    if (const QString text = read(NormPosKey); !text.isEmpty()) {
        found = true;
        const PositionWords words(text);
        // The window's current bounds stand in for a missing or bad word.
        const TRect current = placement.rcNormalPosition;
        placement.rcNormalPosition = {words.at(0, current.left), words.at(1, current.top),
                                      words.at(2, current.right), words.at(3, current.bottom)};
    }
    if (file.ReadInteger(section(), PixelsPerInchKey, screenPixelsPerInch()) !=
        screenPixelsPerInch()) {
        found = false;
    }
    // The window is sizeable, so the stored size counts as well as the place.
    if (found && placement.rcNormalPosition.right > placement.rcNormalPosition.left) {
        m_placement->set(placement);
    }
}

void TFormStorage::restoreState(const TIniFile& file) const {
    const Qt::WindowStates normal =
        m_form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    Qt::WindowStates state = normal;
    switch (file.ReadInteger(section(), ShowCmdKey, 0)) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // The program minimises itself once its window is on the screen.
        m_placement->minimiseOnceFramed();
        return;
    case SW_SHOWMAXIMIZED:
        state = normal | Qt::WindowMaximized;
        break;
    default:
        break;
    }
    m_form.setWindowState(state);
    m_form.update();
}

void TFormStorage::restoreProperties(const TIniFile& file) const {
    // The file's values are lines, never a line break: this default tells a key that is missing.
    const QString missing(u'\n');
    for (const StoredProperty& stored : m_stored) {
        try {
            QString text = file.ReadString(section(), storedKey(stored), missing);
            // A control's own value is put into text only where the file lacks one: a double's
            // text takes libstdc++'s formatting tables, 192 KB that the program's start needs not
            // keep in memory otherwise.
            if (text == missing) {
                text = storedText(stored);
            }
            applyStoredText(stored, trimmedValue(text).toString());
        } catch (const Exception&) {
            // A value the control refuses leaves it as it was; the next one is read all the same.
        }
    }
}

void TFormStorage::restoreActiveControl(const TIniFile& file) const {
    const QString name = file.ReadString(section(), ActiveControlKey, QString());
    if (name.isEmpty()) {
        return;
    }
    auto* control = qobject_cast<QWidget*>(findComponent(name));
    // It takes the focus when the window is activated.
    if (control != nullptr && canFocus(*control)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

bool TFormStorage::canFocus(const QWidget& control) const {
    return control.focusPolicy() != Qt::NoFocus && control.isVisibleTo(&m_form) &&
           control.isEnabledTo(&m_form) && !TGroupBox::blocksInput(&control);
}

void TFormStorage::saveReportingErrors() {
    try {
        SaveFormPlacement();
    } catch (const Exception& error) {
        TApplication::instance()->HandleException(error);
    }
}
