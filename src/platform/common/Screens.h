#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class QScreen;

// One screen. frame and visibleFrame are in Qt's coordinates, where windows are placed; on a scaled
// desktop Qt counts a screen's width in its own units, scale X pixels each, from the screen's top-left
// pixel. The pointer and the items beside it work in the X server's pixels (pixelFrame()).
struct ScreenInfo {
    QRect frame;
    QRect visibleFrame;
    QScreen* screen = nullptr;
    // X pixels per unit of Qt's coordinates on this screen: the desktop's scale (Xft.dpi / 96 or the user's
    // QT_SCALE_FACTOR / QT_SCREEN_SCALE_FACTORS).
    qreal scale = 1;
    bool operator==(const ScreenInfo&) const = default;

    QRect pixelFrame() const { return toPixels(frame); }
    QRect pixelVisibleFrame() const { return toPixels(visibleFrame); }
    // A point in X pixels on this screen, in Qt's coordinates.
    QPointF fromPixels(QPointF pixel) const;
    // A point in Qt's coordinates on this screen, in X pixels.
    QPoint toPixels(QPoint point) const;

private:
    QRect toPixels(const QRect& rect) const;
};

// The desktop's screens. Lookups by point take the X server's pixels, as the pointer gives them.
class Screens {
public:
    // Primary first, then the rest in QGuiApplication::screens() order.
    static QList<ScreenInfo> all();
    // The first screen whose pixelFrame() contains the point, else the primary screen, else none.
    static std::optional<ScreenInfo> screenUnderPointer(QPoint globalPoint);
    static std::optional<ScreenInfo> screenUnderPointer();
    // The same choice among the given screens; safe on any thread.
    static std::optional<ScreenInfo> screenUnderPointer(const QList<ScreenInfo>& screens, QPoint globalPoint);
    // Counts the changes of all()'s answer that Qt reported; safe on any thread, so whoever keeps a copy of
    // the list can tell it went stale.
    static quint64 changeCount();
    // The bounding rectangle of the screens in X pixels; nothing beyond it is ever shown.
    static QRect desktop(const QList<ScreenInfo>& screens);
    // Where X pixels lie in Qt's coordinates: on the screen holding the point, else the primary screen.
    static QPointF fromPixels(QPoint pixel);
    // Pointer::location() in Qt's coordinates, for placing a window at the pointer.
    static QPointF pointerInQtCoordinates();
    // Integer centre of the screen in X pixels, where a pointer warp lands.
    static QPoint screenCenterInGlobalCoordinates(const ScreenInfo& screen);
    // Index in all() of the screen containing the pointer; none when the pointer is off every screen.
    static std::optional<int> displayIDUnderPointer();

    // Where all() comes from: Qt's screens unless a test installed others.
    class Service {
    public:
        virtual ~Service() = default;
        virtual QList<ScreenInfo> all() = 0;
    };
    static Service& shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores Qt's screens.
    static void setShared(Service* service);
};
