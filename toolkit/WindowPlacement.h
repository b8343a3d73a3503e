// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QEvent;
class QRect;
class TForm;

// How a top-level window shows: hidden, normal, minimised or maximised. A stored placement may
// also hold the commands that minimise without showing the window as active.
enum TShowCommand {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
};

// A minimised window that was maximised before, and returns maximised.
constexpr int WPF_RESTORETOMAXIMIZED = 2;

// A rectangle by its edges; right and bottom lie just outside it.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TWindowPlacement {
    int flags = 0;
    int showCmd = SW_SHOWNORMAL;
    QPoint ptMinPosition{-1, -1};
    QPoint ptMaxPosition{-1, -1};
    // The window's frame in the normal state, in screen coordinates.
    TRect rcNormalPosition;
};

// The placement of one top-level window: its state, and the bounds of its frame in the normal
// state, which it keeps while it is minimised or maximised. The window manager places minimised
// and maximised windows, so the positions for those states are always none, (-1, -1).
//
// Wherever its bounds come from, the window opens within reach: its frame no larger than the
// available area of its screen (a side that had to shrink lies along that area), and a window
// that lies off every screen brought onto the primary one with its corner at least.
//
// Under a window manager that foretells the frame before the window maps, the window first
// shows with its frame within reach; elsewhere it is brought within reach once it is framed.
//
// On Wayland the window can neither learn nor choose its place: only the size is applied, and
// the place reported is the one last set, as read from the settings, so that the same settings
// still place the window on an X11 session.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    // Watches `window`, whose child it becomes.
    explicit WindowPlacement(TForm& window);

    TWindowPlacement get() const;

    // Gives the window, in the normal state, the normal bounds of `placement`, within reach and no
    // narrower than the window's least client width. The window's state and visibility stay as
    // they are; the other members of `placement` are the window manager's.
    void set(const TWindowPlacement& placement);

    // Minimises the window once the window manager has framed it: a request that comes while the
    // window manager is still taking the new window in is undone as it shows the window, which
    // then starts normal.
    void minimiseOnceFramed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins frameMargins() const;
    void askFrameForecast();
    void forecastFrame();
    bool normalState() const;
    TRect frame() const;
    QRect withinReach(const TRect& bounds, const QMargins& margins) const;
    void place(const QRect& outer, const QMargins& margins);
    void placeInFrame();
    void keepWithinReach(bool reported);
    void framed();

    TForm& m_window;
    // The last bounds of the normal state, which stand while the window is minimised or maximised.
    TRect m_normal;
    // On Wayland, the place last set or, before that, the place of the stored layout.
    std::optional<QPoint> m_keptPlace;
    // Bounds set before the window manager had framed the window: once the frame is known, the
    // window's own area shrinks by it, so that the frame takes the bounds that were set.
    std::optional<TRect> m_awaitingFrame;
    // The window manager's answer about the frame, asked for once the window exists and read when
    // it first shows.
    std::function<QMargins()> m_frameAnswer;
    // The frame that the window manager foretold before the window first mapped, if it did.
    QMargins m_forecast;
    bool m_shown = false;
    bool m_framed = false;
    bool m_minimiseWhenFramed = false;
};
