#include "platform/common/Screens.h"

#include "platform/x11/Pointer.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

ScreenInfo infoFor(QScreen* screen) {
    return {screen->geometry(), screen->availableGeometry(), screen};
}

std::optional<int> indexContaining(const QList<ScreenInfo>& screens, QPoint globalPoint) {
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].frame.contains(globalPoint)) return i;
    return std::nullopt;
}

class QtScreens : public Screens::Service {
public:
    QList<ScreenInfo> all() override;
};

Screens::Service* installed = nullptr;

} // namespace

QList<ScreenInfo> Screens::all() {
    return shared().all();
}

Screens::Service& Screens::shared() {
    static QtScreens screens;
    return installed ? *installed : screens;
}

void Screens::setShared(Service* service) {
    installed = service;
}

QList<ScreenInfo> QtScreens::all() {
    QList<ScreenInfo> screens;
    if (!qGuiApp) return screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.append(infoFor(primary));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) screens.append(infoFor(screen));
    return screens;
}

std::optional<ScreenInfo> Screens::screenUnderPointer(QPoint globalPoint) {
    const QList<ScreenInfo> screens = all();
    if (const auto index = indexContaining(screens, globalPoint)) return screens[*index];
    if (screens.isEmpty()) return std::nullopt;
    return screens.first();
}

std::optional<ScreenInfo> Screens::screenUnderPointer() {
    return screenUnderPointer(Pointer::location());
}

QPoint Screens::screenCenterInGlobalCoordinates(const ScreenInfo& screen) {
    const QRect& frame = screen.frame;
    return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

std::optional<int> Screens::displayIDUnderPointer() {
    return indexContaining(all(), Pointer::location());
}
