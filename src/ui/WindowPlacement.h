#pragma once

#include "platform/common/Screens.h"
#include "ui/PlaceDecision.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Where a window of ours stands while we show, raise and resize it. A resized window keeps an anchor, the
// middle of its frame's top edge: where it stood when its first resize began, or where it is found at the
// start of a later one when that is none of the places the last resize gave it, nor where the last one
// stands once moved onto the screen in a larger frame, nor where bringOnScreen() last put it from one of
// those places (the user or the window manager moved it). A window manager reports the steps of an animated
// resize late, so the window may still be found at an earlier step when the next resize begins. An anchor
// that lies on no screen any more is given up. Whatever it asks for, the window lands wholly on a screen that
// exists: the one it is on, else the pointer's.
class WindowPlacement {
public:
    struct Desktop {
        QList<ScreenInfo> screens;
        // None: asked of the X server only when a frame lies on no screen, which is rare, so that the
        // steps of an animated resize do not each ask where the pointer is.
        std::optional<QPoint> pointer;
        // Where the user holds the window, or dropped it, by its title bar: the screen under that point,
        // else the one nearest it, takes the window, however much of it hangs over another.
        std::optional<QPoint> held;
        // The screens as they are now, and the pointer when it is needed.
        static Desktop now();
    };
    // Where bringOnScreen() last moved a window's frame to, and from: where it stood before the first of
    // such moves in a row.
    struct Move {
        QPoint from, to;
    };

    // Qt's, in which our windows are placed, or the X server's pixels, in which the window manager and the
    // pointer report.
    enum class Units { qt, pixels };
    // The screens as PlaceDecision takes them.
    static QList<PlaceDecision::Monitor> monitorsOf(const QList<ScreenInfo>& screens, Units units);
    // The screen under the pointer, else the one nearest it (the pointer may stand where no monitor shows):
    // where a window of ours opens.
    static std::optional<ScreenInfo> screenAtPointer();
    // The frame kept in the available area of the screen holding the point (in Qt's units), else of the
    // one nearest it: for a window placed at the pointer.
    static QRect onScreenAt(const QRect& frame, QPoint point, const QList<ScreenInfo>& screens);
    // The frame kept in the available area of the screen PlaceDecision gives it: the one it is held on (else
    // the one nearest that point), else the one holding its title bar, else the pointer's.
    static QRect onScreen(const QRect& frame, const Desktop& desktop);
    // Moves the window, and shrinks it when it is larger, so that its frame lies wholly on a screen.
    static void bringOnScreen(QWidget* window, const Desktop& desktop = Desktop::now());
    // The window's geometry at that size where it stands, or with its top-left at that place, its frame moved
    // as little as it takes toward lying on a screen; the size is not cut to the screen.
    static QRect placedOnScreen(const QWidget* window, QSize size, const Desktop& desktop,
                                std::optional<QPoint> at = std::nullopt);
    // Takes a frame the window manager announced for the window (in Qt's units) into the room its later
    // resizes ask for: Qt reads the frame again only once the window has moved or been resized after.
    static void tookFrame(const QWidget* window, const QMargins& frame);
    // Takes the frame the window manager will likely put around the window (in the units of the screen it
    // will be made on) as the room its resizes ask for until the window manager has put one around it.
    static void expectFrame(QWidget* window, const QMargins& frame);

    // Gives the window its geometry (without the frame) and fixes its size there: a resize alone would
    // carry the place last reported, which may be a late report of an earlier step.
    static void apply(QWidget* window, const QRect& geometry);

    // A resize begins with the window's frame where it is now, and the last move bringOnScreen() gave it.
    void begin(const QRect& frame, const Desktop& desktop, std::optional<Move> brought);
    // The same for the window as it stands.
    void begin(const QWidget* window, const Desktop& desktop);
    // The frame of that size (no larger than the screen's area) centred below the anchor (after begin()),
    // on screen; taken as where the window is placed.
    QRect frameFor(QSize size, const Desktop& desktop);
    // The same for the window's geometry without its frame.
    QRect geometryFor(const QWidget* window, QSize size, const Desktop& desktop);

private:
    static std::optional<Move> lastMove(const QWidget* window);
    static void recordMove(QWidget* window, QPoint to);
    static QPoint anchorOf(const QRect& frame);
    bool keptOnScreen(const QRect& frame, const Desktop& desktop) const;
    static bool onAnyScreen(QPoint point, const Desktop& desktop);

    std::optional<QPoint> anchor;
    // Where the window was left before the last resize began, and each place that resize gave it.
    QList<QPoint> placedAt;
};
