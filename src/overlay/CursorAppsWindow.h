#pragma once

#include "overlay/FollowShortcut.h"
#include "platform/common/NotificationCenter.h"
#include "platform/x11/OverlaySurface.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

// The click-through window that carries the items beside the pointer. It is only as large as the
// items and is moved with the pointer; a move is a single request to the X server and never redraws.
class CursorAppsWindow : public QObject {
    Q_OBJECT
public:
    static constexpr const char* title = "Quillmere pointer items";

    CursorAppsWindow();
    ~CursorAppsWindow() override;

    // The items' rectangle in global coordinates, clipped to the visible frame of the pointer's screen;
    // desktop bounds all screens.
    void setContainerGeometry(const QRect& container, const QRect& visibleFrame, const QRect& desktop);
    // content is where the items' own rectangle lies in the image, which may reach beyond it.
    void setContent(const QImage& image, const QRect& content);
    // 0 is fully transparent. Without a compositor the window can only be shown or hidden.
    void setContainerOpacity(double opacity);
    double containerOpacity() const { return opacity; }
    bool isVisible() const { return surface && surface->isShown(); }
    void hide();
    // While on, the window is hidden whatever its opacity, so that nothing of it covers a window of ours
    // that the user types in.
    void setMakingWay(bool on);
    // Where the window is, moves made off the main thread included.
    QRect windowRect() {
        catchUp();
        return shown;
    }

    // The window's part of a move: the container at offset and size from the pointer, clipped to frame
    // except at the desktop's outer edges.
    static QRect shownRect(const QRect& container, QPoint inkShift, QSize inkSize, const QRect& frame,
                           const QRect& desktop);
    // Lets the next moves happen off the main thread while they would change nothing but the window's
    // position, the container being at offset and of size from the pointer. Anything the main thread
    // does next ends it.
    void followOffMain(QPointF offset, QSizeF size);
    // For the input monitor's thread; safe to call after the window is gone.
    std::function<bool(QPoint)> follower() const;
    // Ends the moves off the main thread; when the window last followed the pointer there.
    std::optional<FollowShortcut::Clock::time_point> movedOffMainAt() {
        catchUp();
        return lastMovedOffMain;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The window went on or off screen.
    void visibilityChanged(bool visible);

private:
    bool translucent() const;
    // Takes over the moves made off the main thread before anything else uses the window's place.
    void catchUp();
    void upload();
    void showContent();
    void applyVisibility();

    std::unique_ptr<OverlaySurface> surface;
    std::shared_ptr<FollowShortcut> shortcut;
    std::optional<FollowShortcut::Clock::time_point> lastMovedOffMain;
    void placeWindow();

    QImage content;
    // The pixel of content where the container's top-left corner lies.
    QPoint origin;
    // The drawn part of the content; the window covers only this, which keeps every move cheap for
    // the X server and the compositor.
    QRect ink;
    // Where the window lies in the items, as last told to other programs.
    QRect announcedPlacement;
    QRect container;
    QRect frame;
    QRect desktop;
    QRect shown;
    QPoint recomposedAt;
    // A picture set that is not on screen yet.
    bool contentPending = false;
    double opacity = 1;
    bool makingWay = false;
    bool closed = false;
    // Windows mapped later stack above ours; moving reclaims the top now and then.
    QElapsedTimer sinceRaise;
    NotificationCenter::Token screenshotsObserver;
};
