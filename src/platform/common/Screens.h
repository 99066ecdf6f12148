#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class QScreen;

struct ScreenInfo {
    QRect frame;
    QRect visibleFrame;
    QScreen* screen = nullptr;
    bool operator==(const ScreenInfo&) const = default;
};

// The desktop's screens in Qt's global top-left coordinates.
class Screens {
public:
    // Primary first, then the rest in QGuiApplication::screens() order.
    static QList<ScreenInfo> all();
    // The first screen whose frame contains the point, else the primary screen, else none.
    static std::optional<ScreenInfo> screenUnderPointer(QPoint globalPoint);
    static std::optional<ScreenInfo> screenUnderPointer();
    // The same choice among the given screens; safe on any thread.
    static std::optional<ScreenInfo> screenUnderPointer(const QList<ScreenInfo>& screens, QPoint globalPoint);
    // Counts the changes of all()'s answer that Qt reported; safe on any thread, so whoever keeps a copy of
    // the list can tell it went stale.
    static quint64 changeCount();
    // The bounding rectangle of the screens' frames; nothing beyond it is ever shown.
    static QRect desktop(const QList<ScreenInfo>& screens);
    // Integer centre of the frame, where a pointer warp lands.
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
