#include "platform/common/Screens.h"

#include "platform/x11/Pointer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <qpa/qplatformscreen.h>

namespace {

// Qt rounds a scaled screen's size in its units to the nearest whole unit, which may be a fraction of a unit
// more than the screen's pixels hold: a window kept within that area could end a pixel past the screen's
// edge. The area given is the whole units its pixels hold.
QRect wholeUnitsOf(QScreen* screen) {
    QRect area = screen->availableGeometry();
    const QPlatformScreen* platform = screen->handle();
    const qreal scale = screen->devicePixelRatio();
    if (!platform || scale == 1) return area;
    const QSize pixels = platform->availableGeometry().size();
    // A hair of slack: 1080 / 1.25 must stay 864.
    const auto units = [scale](int length) { return int(std::floor(length / scale + 1e-6)); };
    area.setSize(area.size().boundedTo(QSize(units(pixels.width()), units(pixels.height()))));
    return area;
}

ScreenInfo infoFor(QScreen* screen) {
    return {screen->geometry(), wholeUnitsOf(screen), screen, screen->devicePixelRatio()};
}

std::optional<int> indexContaining(const QList<ScreenInfo>& screens, QPoint globalPoint) {
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].pixelFrame().contains(globalPoint)) return i;
    return std::nullopt;
}

// Asked for at every pointer event; the list is read again only after Qt reports a change.
class QtScreens : public Screens::Service {
public:
    QList<ScreenInfo> all() override;

private:
    void watch();
    void follow(QScreen* screen);
    void changed();
    static QList<ScreenInfo> read();

    // Owned by the application, so the watch ends with it and starts afresh with the next one.
    QPointer<QObject> watcher;
    std::optional<QList<ScreenInfo>> screens;
};

Screens::Service* installedScreens = nullptr;
std::atomic<quint64> changes{0};

void noteChange() {
    changes.fetch_add(1, std::memory_order_release);
}

} // namespace

namespace {
// Qt's scale is kept within bounds at start (ScaleBounds); one that is no positive number counts as 1.
bool usableScale(double scale) {
    return std::isfinite(scale) && scale > 0;
}

// Rounded to whole pixels, held within the range of a coordinate (a quarter of int's, so that adding a
// screen's origin stays within it too).
QPoint wholePixels(QPointF point) {
    constexpr double most = std::numeric_limits<int>::max() / 4;
    return QPoint(int(std::lround(std::clamp(point.x(), -most, most))),
                  int(std::lround(std::clamp(point.y(), -most, most))));
}
} // namespace

// Qt keeps a screen's top-left pixel as the origin of its coordinates there and divides the rest by the
// scale (QScreen::geometry), so pixels are found back from that corner.
QRect ScreenInfo::toPixels(const QRect& rect) const {
    if (scale == 1 || !usableScale(scale)) return rect;
    const QPoint origin = frame.topLeft();
    const QPointF bottomRight =
        (QPointF(rect.topLeft() - origin) + QPointF(rect.width(), rect.height())) * scale;
    return QRect(toPixels(rect.topLeft()), origin + wholePixels(bottomRight) - QPoint(1, 1));
}

QPoint ScreenInfo::toPixels(QPoint point) const {
    if (scale == 1 || !usableScale(scale)) return point;
    const QPoint origin = frame.topLeft();
    return origin + wholePixels(QPointF(point - origin) * scale);
}

QPointF ScreenInfo::fromPixels(QPointF pixel) const {
    if (scale == 1 || !usableScale(scale)) return pixel;
    const QPointF origin = frame.topLeft();
    return origin + (pixel - origin) / scale;
}

QList<ScreenInfo> Screens::all() {
    return shared().all();
}

Screens::Service& Screens::shared() {
    static QtScreens screens;
    return installedScreens ? *installedScreens : screens;
}

void Screens::setShared(Service* service) {
    installedScreens = service;
    noteChange();
}

quint64 Screens::changeCount() {
    return changes.load(std::memory_order_acquire);
}

QList<ScreenInfo> QtScreens::all() {
    if (!qGuiApp) return {};
    if (!watcher) watch();
    if (!screens) screens = read();
    return *screens;
}

void QtScreens::watch() {
    watcher = new QObject(qGuiApp);
    changed();
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, watcher, [this](QScreen* screen) {
        follow(screen);
        changed();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, watcher, [this] { changed(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, watcher, [this] { changed(); });
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
}

void QtScreens::follow(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, watcher, [this] { changed(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, watcher, [this] { changed(); });
}

void QtScreens::changed() {
    screens.reset();
    noteChange();
}

QList<ScreenInfo> QtScreens::read() {
    QList<ScreenInfo> list;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) list.append(infoFor(primary));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) list.append(infoFor(screen));
    return list;
}

std::optional<ScreenInfo> Screens::screenUnderPointer(QPoint globalPoint) {
    return screenUnderPointer(all(), globalPoint);
}

std::optional<ScreenInfo> Screens::screenUnderPointer(const QList<ScreenInfo>& screens, QPoint globalPoint) {
    if (const auto index = indexContaining(screens, globalPoint)) return screens[*index];
    if (screens.isEmpty()) return std::nullopt;
    return screens.first();
}

std::optional<ScreenInfo> Screens::screenUnderPointer() {
    return screenUnderPointer(Pointer::location());
}

QRect Screens::desktop(const QList<ScreenInfo>& screens) {
    QRect bounds;
    for (const ScreenInfo& screen : screens)
        bounds |= screen.pixelFrame();
    return bounds;
}

QPointF Screens::fromPixels(QPoint pixel) {
    const auto screen = screenUnderPointer(pixel);
    return screen ? screen->fromPixels(pixel) : QPointF(pixel);
}

QPointF Screens::pointerInQtCoordinates() {
    return fromPixels(Pointer::location());
}

QPoint Screens::screenCenterInGlobalCoordinates(const ScreenInfo& screen) {
    const QRect frame = screen.pixelFrame();
    return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

std::optional<int> Screens::displayIDUnderPointer() {
    return indexContaining(all(), Pointer::location());
}
