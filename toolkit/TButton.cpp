/*
 * Forwards clicked to OnClick, which is read at each click and may be empty.
 */
#include "toolkit/TButton.h"

TButton::TButton(QWidget* parent)
    : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}
