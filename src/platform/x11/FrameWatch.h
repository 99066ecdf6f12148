#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <optional>

class QWindow;

// Tells when the window manager changes the frame it draws around a window of ours: a theme with another
// border, or a resize handle added or taken away as the window's size limits change. The window itself
// need not move, so Qt reports no event for it. Tells too when another program destroys the window, which
// Qt never learns.
class FrameWatch : public QObject {
    Q_OBJECT
public:
    // Watches that window from now on, and is gone with it; once per window, later calls return the same
    // watch. nullptr where frames cannot be watched (no
    // X11 display).
    static FrameWatch* watch(QWindow* window);

    // The frame the window manager announces now, in X pixels, else the edges of the frame window it put the
    // window in; none while there is neither. Qt reads the frame again only once the window has moved or
    // been resized after a change.
    virtual std::optional<QMargins> frame() const = 0;
    // Where the window's top-left pixel stands on the screen as the X server has it now, in X pixels; none
    // when it cannot be asked. Qt holds the place it last asked for, which a window manager in the middle of
    // its own move of the window may not have granted.
    virtual std::optional<QPoint> origin() const = 0;
    // Asks the window manager, in a request of our own, to move the window so that its top-left pixel stands
    // at that pixel, at the size the X server has for it: what Qt sends may not come first.
    virtual void requestOrigin(QPoint pixel) = 0;
    // The pointer's first button is down, as while the user drags the window by its title bar: the window
    // manager moves it then, and may keep no frame that would tell where the title bar is (i3).
    virtual bool buttonHeld() const = 0;
    // The frame the window manager will likely put around a window of ours not shown yet, in X pixels: the
    // last one seen around one, else the one it says beforehand it would give one (asked once); none when
    // neither is known.
    static std::optional<QMargins> expectedFrame();
    // The X server has destroyed the window (destroyedElsewhere() was sent).
    virtual bool gone() const = 0;

signals:
    // Sent as the window manager announces the frame, before Qt has taken it in: act on it later.
    void frameChanged();
    // The X server has destroyed the window, at another program's or the window manager's request; Qt
    // still holds it for shown. Requests for it fail from now on, silently.
    void destroyedElsewhere();

protected:
    using QObject::QObject;
};
