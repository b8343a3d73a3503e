#pragma once

#include <QLineEdit>
#include <QString>

// A one-line text box.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
};
