// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/CountdownTray.h"

#include "toolkit/TButton.h"
#include "toolkit/TLabel.h"
#include "ui/TTimerForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cmath>

namespace {

// The circle is redrawn only when the part left has shrunk by one of these steps: a few dozen
// icons over the whole countdown, whatever its length.
constexpr int Steps = 48;
constexpr int IconSize = 32;

} // namespace

CountdownTray::CountdownTray(TTimerForm& form, const Clock& clock, const TimeSettings& settings,
                             QObject* parent)
    : QObject(parent)
    , m_form(form)
    , m_clock(clock)
    , m_settings(settings) {}

CountdownTray::~CountdownTray() {
    delete m_item;
    delete m_menu;
}

void CountdownTray::countdownStarted(const std::string&, TDateTime moment) {
    countdownEnded();
    // Asking the desktop whether a panel takes an item costs a round trip: only at Start.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_at = QString::fromStdString(formatDateTime("hh:nn", moment, m_settings));
    m_whole = 0;
    m_drawnPart = -1;
    m_programIcon = QApplication::windowIcon();

    m_menu = new QMenu(&m_form);
    connect(m_menu->addAction(QStringLiteral("Cancel countdown")), &QAction::triggered,
            m_form.ButtonCancel, &TButton::click);
    connect(m_menu->addAction(QStringLiteral("Show Halvora")), &QAction::triggered, this,
            &CountdownTray::bringBackTheWindow);
    m_item = new QSystemTrayIcon(this);
    m_item->setContextMenu(m_menu);
    connect(m_item, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    bringBackTheWindow();
            });
}

void CountdownTray::countdownTicked(const std::string& action, TDateTime timeLeft) {
    if (!m_item)
        return;
    if (m_whole <= 0)
        m_whole = timeLeft;
    show(action, timeLeft);
}

void CountdownTray::countdownMovedAfterSleep(const std::string& action, TDateTime timeLeft) {
    if (!m_item)
        return;
    m_at =
        QString::fromStdString(formatDateTime("hh:nn", m_clock.localAfter(timeLeft), m_settings));
    m_whole = timeLeft;
    m_drawnPart = -1;
    show(action, timeLeft);
}

void CountdownTray::countdownEnded() {
    if (m_item) {
        m_item->hide();
        m_item->deleteLater();
    }
    if (m_menu)
        m_menu->deleteLater();
}

void CountdownTray::show(const std::string& action, TDateTime timeLeft) {
    const QString what =
        action.empty() ? QStringLiteral("The countdown") : QString::fromStdString(action);
    m_item->setToolTip(QStringLiteral("%1 in %2, at %3").arg(what, m_form.TLText->Caption(), m_at));
    drawPartLeft(timeLeft);
    if (!m_item->isVisible())
        m_item->show();
}

// The part left as a pie on a white disc in the icon's lower right quarter, from twelve o'clock
// clockwise, in the blue of the running time left.
void CountdownTray::drawPartLeft(TDateTime timeLeft) {
    const double left = m_whole > 0 ? std::clamp(timeLeft / m_whole, 0.0, 1.0) : 1.0;
    const int part = static_cast<int>(std::ceil(left * Steps));
    if (part == m_drawnPart)
        return;
    m_drawnPart = part;
    QPixmap icon = m_programIcon.pixmap(QSize(IconSize, IconSize));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(IconSize * 0.4, IconSize * 0.4, IconSize * 0.6 - 1, IconSize * 0.6 - 1);
    painter.setPen(QPen(QColor(0, 0, 128), 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255));
    // Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawPie(badge.adjusted(2, 2, -2, -2), 90 * 16, -part * 360 * 16 / Steps);
    painter.end();
    m_item->setIcon(QIcon(icon));
}

void CountdownTray::bringBackTheWindow() {
    m_form.setWindowState(m_form.windowState() & ~Qt::WindowMinimized);
    m_form.show();
    m_form.raise();
    m_form.activateWindow();
}
