#pragma once

#include "effects/CachedLayer.h"
#include "overlay/MoreTimersLabel.h"
#include "overlay/StrokedTextFieldView.h"
#include "overlay/TimerRowView.h"
#include "settings/OverlayState.h"
#include "timers/LinearTimerView.h"
#include "timers/RadialTimerPicture.h"
#include "timers/RadialTimerView.h"
#include "timers/TimerEntry.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QStringList>
#include <array>
#include <optional>

// The content beside the pointer: the clock, the timers and the icons of the applications waiting for
// attention, stacked as the view model says. It only lays out and draws; it keeps no state of its own
// beyond caches of the pictures it drew last.
class HoverView {
public:
    static constexpr double padding = 6;
    static constexpr double clockStrokeWidth = 10;
    // The clock claims this much less width on each side than it draws.
    static constexpr double clockInset = 12;
    static constexpr double timerSpacing = 2;
    static constexpr double timerTopPadding = 10;
    static constexpr double timerBottomPadding = 6;
    static constexpr int timerTextFramesPerSecond = 15;
    static constexpr double radialSweepDegrees = 300;
    // Arcs and outlines may reach past the content, but not this far: the picture stays a sane size.
    static constexpr double farthestReach = 1024;

    template <class View> struct Placed {
        View view;
        QRectF rect;
    };

    struct Layout {
        QSizeF size;
        std::optional<QRectF> clockRect;
        QList<QRectF> iconRects;
        QList<WatchedApp> apps;
        QList<Placed<TimerRowView>> timerRows;
        std::optional<Placed<LinearTimerView>> linearTimers;
        std::optional<Placed<MoreTimersLabel>> moreTimersLabel;
        // Placed by its frame, centred where the view model says, over the rest of the content.
        std::optional<Placed<RadialTimerView>> radialTimerOverlay;
        // Everything drawn, relative to the content's top-left corner; it may reach beyond size.
        QRectF drawnRect;
        // While something pulses, the milliseconds between the frames that show it; none while still.
        std::optional<int> frameInterval;
    };

    // activeTimers: every timer listed, of which the first three are drawn.
    Layout layout(const OverlayState& state, const TimerEntries& activeTimers);
    // The content's ideal size, padding included.
    QSizeF sizeThatFits(const OverlayState& state, const TimerEntries& activeTimers) {
        return layout(state, activeTimers).size;
    }
    // The picture's device pixels, relative to the pixel of the content's top-left corner.
    static QRect pictureRect(const Layout& laid, qreal dpr);
    // Draws laid-out content at device pixel ratio dpr into a transparent image of pictureRect's size.
    // referenceSeconds (since 1 January 2001 UTC) is the moment shown, which sets the pulse of timers.
    QImage render(const Layout& laid, qreal dpr, double referenceSeconds);

    static QColor timerBackgroundColor(const OverlayState& state, const TimerEntry& entry);
    static QColor timerTextColor(const OverlayState& state, const TimerEntry& entry);

private:
    // The timer rows or bars with the label of further timers, relative to the section's top-left.
    struct TimerSection {
        QSizeF size;
        QList<Placed<TimerRowView>> rows;
        std::optional<Placed<LinearTimerView>> bars;
        std::optional<Placed<MoreTimersLabel>> label;
    };

    static std::optional<TimerSection> timerSection(const OverlayState& state,
                                                    const TimerEntries& activeTimers);
    static QList<Placed<TimerRowView>> timerTextList(const OverlayState& state, const TimerEntries& visible);
    static LinearTimerView linearTimerView(const OverlayState& state, const TimerEntries& visible);
    static std::optional<Placed<RadialTimerView>> radialTimerOverlay(const OverlayState& state,
                                                                     const TimerEntries& activeTimers);
    static void placeSection(Layout& laid, const TimerSection& section, QPointF origin);
    static void finishTimers(Layout& laid);
    // An item's picture, kept while the item stays the same.
    template <class View> struct Kept {
        std::optional<View> view;
        CachedLayer layer;

        void draw(QPainter& painter, const View& shown, const QRectF& area,
                  const std::function<void(QPainter&)>& paint) {
            if (view != shown) {
                view = shown;
                layer.invalidate();
            }
            layer.draw(painter, area, paint);
        }
    };

    // What the icons' picture shows: which applications where, and which reading of the installed
    // applications gave their icons.
    struct IconsShown {
        QStringList names;
        QList<QRectF> rects;
        int reading = 0;
        bool operator==(const IconsShown&) const = default;
        // Shows what earlier showed where it showed it, with applications added after its last.
        bool extends(const IconsShown& earlier) const;
    };

    QImage canvas(QSize size);
    static QRectF iconArea(const Layout& laid);
    static QRect copiedIconPixels(const QPainter& painter, const Layout& laid);
    static void clear(QImage& image, const QRegion& stale);
    static QRegion inked(const QPainter& painter, const Layout& laid, const QRect& copied,
                         const QRect& whole);
    void drawIcons(QPainter& painter, const Layout& laid);
    void drawIcon(QPainter& canvas, const QRect& rect, const QString& name, QSize side, qreal dpr);
    void drawTimers(QPainter& painter, const Layout& laid, double referenceSeconds);
    void configureClock(const OverlayState& state);

    StrokedTextFieldView clockView;
    CachedLayer clockPicture;
    Kept<LinearTimerView> linearPicture;
    Kept<MoreTimersLabel> labelPicture;
    RadialTimerPicture radialPicture;
    Kept<IconsShown> iconsPicture;
    // Each application's icon at the size drawn, for the reading in iconsPicture's view.
    QHash<QString, QPixmap> iconPixmaps;
    // The pixels of the last pictures drawn, kept for the next ones, and where each may hold ink.
    std::array<QImage, 2> canvases;
    std::array<QRegion, 2> canvasInk;
    // The canvas the picture being drawn lies in; none for a picture of its own.
    std::optional<std::size_t> drawingOn;
};
