// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class TForm;
class TIniFile;
class WindowPlacement;

// The form-storage component: keeps its window's placement, its focused control and chosen
// property values of the window's components in a profile file from one run to the next. At the
// end of loading the window it takes over the window's OnShow, OnCloseQuery and OnDestroy: the
// show restores, the close query saves, and the destruction saves once more unless a save has
// completed since the restore. Nothing is saved in a run that never showed the window.
class TFormStorage : public QObject {
    Q_OBJECT

public:
    // A component of `form`, which owns it. The file lives in `directory`, where the program keeps
    // its settings; its one section is named after the class of the window.
    TFormStorage(TForm& form, QString directory);

    // The file's name in the directory, used unchanged.
    void setIniFileName(const QString& name) { m_iniFileName = name; }

    // Entries "component.property", stored in this order. An entry is split at its first "." and
    // both halves trimmed; names match without regard to letter case. An entry without a ".", with
    // an empty half, naming no component of the window, or no writable property of a stored kind
    // (Boolean, integer, floating-point, text) is dropped when the window has loaded.
    void setStoredProps(const QStringList& entries) { m_storedProps = entries; }

    // A restore reads a file only when its "FormVersion" is at least this.
    static constexpr int Version = 0;

    // The locale whose decimal separator a date-time value may be read with; the system's unless
    // set.
    void setNumberLocale(const QLocale& locale) { m_numbers = locale; }

    // The end of loading the window: takes over its events, keeping and still calling the
    // handlers found there, and resolves StoredProps.
    void Loaded();

    // Writes the whole section, once a restore has run in this run.
    void SaveFormPlacement();
    // Applies what the file holds; missing or bad values are passed over key by key.
    void RestoreFormPlacement();

private:
    struct StoredProperty {
        QObject* component;
        QMetaProperty property;
    };

    QString filePath() const;
    QString section() const;
    void resolveStoredProps();
    QObject* findComponent(const QString& name) const;
    QString storedKey(const StoredProperty& stored) const;
    // The value as the file spells it, before quoting.
    QString storedText(const StoredProperty& stored) const;
    void applyStoredText(const StoredProperty& stored, const QString& text) const;
    bool canFocus(const QWidget& control) const;

    void savePlacement(TIniFile& file) const;
    void restorePosition(const TIniFile& file) const;
    void restoreState(const TIniFile& file) const;
    void restoreProperties(const TIniFile& file) const;
    void restoreActiveControl(const TIniFile& file) const;
    // A save whose error goes to the application's error display, so that closing goes on.
    void saveReportingErrors();

    TForm& m_form;
    QString m_directory;
    WindowPlacement* m_placement;
    QString m_iniFileName;
    QStringList m_storedProps;
    std::vector<StoredProperty> m_stored;
    QLocale m_numbers = QLocale::system();
    bool m_restored = false;
    bool m_saved = false;
    bool m_destroying = false;
};
