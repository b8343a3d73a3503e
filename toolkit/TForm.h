// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "toolkit/Events.h"
#include "toolkit/LayoutScale.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>

class QCloseEvent;
class QMouseEvent;
class QWheelEvent;

// How a stored layout was designed: the window font and the resolution it was laid out at. A font
// Height of -13 is a character height of 13 pixels.
struct TFormDesign {
    QString fontFamily;
    int fontCharacterHeight = 13;
    int pixelsPerInch = 120;
    int textHeight = 16;
};

// While it lives, the application's font is the form's window font. Qt lays out the text of every
// new edit box in the application's font before the box takes the font of its window: controls
// made inside this scope load no font face that the window does not show.
class ApplicationFontOfForm {
public:
    explicit ApplicationFontOfForm(const QWidget& form);
    ~ApplicationFontOfForm();
    ApplicationFontOfForm(const ApplicationFontOfForm&) = delete;
    ApplicationFontOfForm& operator=(const ApplicationFontOfForm&) = delete;

private:
    QFont m_applicationFont;
};

// A top-level window of the program: its stored layout scaled at load, its caption, its client
// area, its events and its close path.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Loading the stored layout, first steps: the window font for the screen, then the measured
    // text height that fixes the scale of every control placed afterwards. Without a resolution,
    // the screen's logical one.
    void loadDesign(const TFormDesign& design, std::optional<int> screenPixelsPerInch = {});
    int scale(int designValue) const { return m_scale.scale(designValue); }
    // Places a control at its stored bounds (relative to its parent), scaled.
    void placeControl(QWidget* control, int left, int top, int width, int height) const;
    // Gives a control a font of its own, the stored character height scaled like the controls.
    void setOwnFont(QWidget* control, const QString& family, int characterHeight) const;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    // The window keeps the height set here: under a window manager the program's answer to a
    // resize arrives after the manager's own configure, and the two may cross in any order, so
    // the manager is asked to keep this height (as the window's least and greatest) through drags,
    // maximising and other programs' resize requests.
    void setClientHeight(int height);

    // The narrowest the window's own area may be when its bounds are placed for it, as a restore
    // does, so that its controls stay within reach; the user may still drag it narrower.
    int leastClientWidth() const { return m_leastClientWidth; }
    void setLeastClientWidth(int width) { m_leastClientWidth = width; }

    // The close path of the Exit button: the close query and then, for the main form, the end of
    // the event loop; the window stays visible until the loop has ended.
    void Close();
    // Runs OnCloseQuery and returns whether closing may go on.
    bool CloseQuery();

    // The control that has the keyboard focus, or null when none has; a part that takes the focus
    // for its control, such as a picker's text field, stands for the control.
    QWidget* ActiveControl() const;

    TNotifyEvent OnShow;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnResize;
    // Moves over the form's own surface, and over any control that does not take mouse input
    // (disabled, or inside a disabled group box), in the form's coordinates.
    TMouseMoveEvent OnMouseMove;
    // The wheel over the form's window, wherever the pointer is: each message enters once for
    // every window from the control that has the focus up to the form (a control's internal parts
    // are not windows of their own), each time with the same shift state, delta and pointer
    // position on the screen. One message for each 120 units of turning. No widget of the form
    // sees the wheel itself.
    TMouseWheelEvent OnMouseWheel;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TApplication;
    // Called by the application object before it frees the form, while the derived form is whole.
    void destroying();

    void routeMouseMove(QWidget* receiver, QMouseEvent* event);
    void routeWheel(const QWheelEvent& event);
    void mouseWheelMessage(TShiftState shift, int wheelDelta, TPoint mousePos);
    int windowsFromFocusToForm() const;

    LayoutScale m_scale{1, 1};
    int m_leastClientWidth = 0;
    int m_wheelRemainder = 0; // the turning not yet sent, less than one notch
    bool m_destroyed = false;
    bool m_endingProgram = false; // the close query let the program end; its loop is ending
};
