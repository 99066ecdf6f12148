#include "overlay/CursorAppsWindow.h"

#include "overlay/ScreenshotExclusion.h"
#include "platform/x11/Compositor.h"
#include "settings/NotificationNames.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

CursorAppsWindow::CursorAppsWindow()
    : surface(OverlaySurface::create(QString::fromLatin1(title), Compositor::instance().isActive()))
    , shortcut(std::make_shared<FollowShortcut>(surface.get())) {
    // Any work of the main thread may change what a move depends on, so it first ends moves off it.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    ScreenshotExclusion::applySharingType();
    screenshotsObserver = NotificationCenter::defaultCenter().observe(
        NotificationNames::hideFromScreenshotsChanged, [] { ScreenshotExclusion::applySharingType(); });
    connect(&Compositor::instance(), &Compositor::activeChanged, this, [this](bool active) {
        catchUp();
        if (surface) surface->setAlpha(active);
        upload();
        applyVisibility();
    });
}

CursorAppsWindow::~CursorAppsWindow() {
    shortcut->detach();
}

bool CursorAppsWindow::eventFilter(QObject*, QEvent*) {
    if (shortcut->active()) catchUp();
    return false;
}

void CursorAppsWindow::catchUp() {
    const auto moved = shortcut->stop();
    if (!moved) return;
    container = moved->container;
    shown = moved->shown;
    lastMovedOffMain = moved->at;
}

std::function<bool(QPoint)> CursorAppsWindow::follower() const {
    return [shortcut = shortcut](QPoint pointer) { return shortcut->follow(pointer); };
}

void CursorAppsWindow::followOffMain(QPointF offset, QSizeF size) {
    if (!surface || closed || contentPending || !isVisible() || shown.isEmpty() || !sinceRaise.isValid())
        return;
    shortcut->publish({offset, size, Screens::all(), Screens::changeCount(), frame, desktop,
                       ink.topLeft() - origin, ink.size(), shown.size(), recomposedAt,
                       FollowShortcut::Clock::now() - std::chrono::nanoseconds(sinceRaise.nsecsElapsed())});
}

bool CursorAppsWindow::translucent() const {
    return surface && surface->hasAlpha() && Compositor::instance().isActive();
}

namespace {
const QRgb* row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

bool rowHasInk(const QImage& image, int y, int width) {
    const QRgb* line = row(image, y);
    return std::any_of(line, line + width, [](QRgb pixel) { return qAlpha(pixel) != 0; });
}

// The smallest rectangle holding every pixel that is not fully transparent. Each row is searched only
// beyond the sides found so far, so a long row of icons costs about its outline, not its area.
QRect inkBounds(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    int top = 0;
    while (top < height && !rowHasInk(image, top, width))
        ++top;
    if (top == height) return {};
    int bottom = height - 1;
    while (!rowHasInk(image, bottom, width))
        --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = row(image, y);
        for (int x = 0; x < left; ++x)
            if (qAlpha(line[x])) left = x;
        for (int x = width - 1; x > right; --x)
            if (qAlpha(line[x])) right = x;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The part of content at offset in a picture of size, painted at opacity.
QImage faded(const QImage& content, QPoint offset, QSize size, double opacity) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setOpacity(opacity);
    painter.drawImage(offset, content);
    return picture;
}

} // namespace

void CursorAppsWindow::setContainerGeometry(const QRect& newContainer, const QRect& visibleFrame,
                                            const QRect& screensBounds) {
    catchUp();
    container = newContainer;
    frame = visibleFrame;
    desktop = screensBounds;
    placeWindow();
}

QRect CursorAppsWindow::shownRect(const QRect& container, QPoint inkShift, QSize inkSize, const QRect& frame,
                                  const QRect& desktop) {
    const QRect ink(container.topLeft() + inkShift, inkSize);
    if (!ink.intersects(frame)) return {};
    if (!desktop.contains(frame)) return ink.intersected(frame);
    // Beyond the desktop's outer edges nothing is shown and the X server cuts the window by itself. Left
    // uncut there, the window keeps its size and picture along those edges, so a move stays a move.
    QRect clip = frame;
    if (frame.left() == desktop.left()) clip.setLeft(std::min(frame.left(), ink.left()));
    if (frame.top() == desktop.top()) clip.setTop(std::min(frame.top(), ink.top()));
    if (frame.right() == desktop.right()) clip.setRight(std::max(frame.right(), ink.right()));
    if (frame.bottom() == desktop.bottom()) clip.setBottom(std::max(frame.bottom(), ink.bottom()));
    return ink.intersected(clip);
}

void CursorAppsWindow::placeWindow() {
    const QRect previous = shown;
    shown = shownRect(container, ink.topLeft() - origin, ink.size(), frame, desktop);
    const bool recompose = contentPending || shown.size() != previous.size() ||
                           shown.topLeft() - container.topLeft() != recomposedAt;
    if (!shown.isEmpty() && surface) {
        if (recompose) {
            recomposedAt = shown.topLeft() - container.topLeft();
            upload();
        }
        surface->setGeometry(shown);
    }
    applyVisibility();
    if (isVisible() && sinceRaise.isValid() && sinceRaise.elapsed() > 1000) {
        surface->raise();
        sinceRaise.restart();
    }
}

void CursorAppsWindow::setContent(const QImage& image, const QRect& items) {
    catchUp();
    content = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    origin = items.topLeft();
    ink = inkBounds(content);
    // Pulsing timers bring a new picture many times a second; the placement rarely changes.
    const QRect placement(ink.topLeft() - origin, items.size());
    if (surface && placement != announcedPlacement)
        surface->setContentPlacement(placement.topLeft(), placement.size());
    announcedPlacement = placement;
    // The new picture goes out once the current event is handled: the owner usually moves the items
    // right after changing them, and the move then carries the picture instead of a second upload.
    if (contentPending) return;
    contentPending = true;
    QMetaObject::invokeMethod(this, &CursorAppsWindow::showContent, Qt::QueuedConnection);
}

void CursorAppsWindow::showContent() {
    catchUp();
    if (!contentPending) return;
    placeWindow();
    // Without a visible part there is nothing to draw; the next placement draws it.
    contentPending = false;
}

void CursorAppsWindow::setContainerOpacity(double newOpacity) {
    catchUp();
    if (newOpacity == opacity) return;
    opacity = newOpacity;
    // The alpha is painted in rather than left to the compositor's window opacity, which not every
    // compositor follows frame by frame.
    if (translucent()) upload();
    applyVisibility();
}

void CursorAppsWindow::hide() {
    catchUp();
    closed = true;
    applyVisibility();
}

void CursorAppsWindow::setMakingWay(bool on) {
    makingWay = on;
    applyVisibility();
}

void CursorAppsWindow::applyVisibility() {
    if (!surface) return;
    // Without a compositor a fully transparent window is simply unmapped.
    const bool wasShown = surface->isShown();
    if (!closed && !makingWay && !shown.isEmpty() && !content.isNull() && opacity > 0) {
        if (wasShown) return;
        surface->show();
        sinceRaise.start();
    } else {
        surface->hide();
    }
    if (surface->isShown() != wasShown) emit visibilityChanged(surface->isShown());
}

// Draws the visible part of the content into a picture of the window's size.
void CursorAppsWindow::upload() {
    catchUp();
    contentPending = false;
    if (!surface || content.isNull() || shown.isEmpty()) return;
    const QPoint offset = container.topLeft() - origin - shown.topLeft();
    // At full opacity the visible part is the content's own pixels, copied rather than blended over
    // cleared ones.
    const QImage picture = translucent() && opacity < 1 ? faded(content, offset, shown.size(), opacity)
                                                        : content.copy(QRect(-offset, shown.size()));
    if (translucent()) {
        surface->clearShape();
        surface->setImage(picture);
    } else {
        surface->setShapedImage(picture);
    }
}
