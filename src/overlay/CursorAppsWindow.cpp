#include "overlay/CursorAppsWindow.h"

#include "overlay/ScreenshotExclusion.h"
#include "platform/Compositor.h"
#include "settings/NotificationNames.h"

#include <QPainter>

CursorAppsWindow::CursorAppsWindow()
    : surface(OverlaySurface::create(QString::fromLatin1(title))) {
    ScreenshotExclusion::applySharingType();
    screenshotsObserver = NotificationCenter::defaultCenter().observe(
        NotificationNames::hideFromScreenshotsChanged, [] { ScreenshotExclusion::applySharingType(); });
    connect(&Compositor::instance(), &Compositor::activeChanged, this, [this] {
        upload();
        applyVisibility();
    });
}

CursorAppsWindow::~CursorAppsWindow() = default;

bool CursorAppsWindow::translucent() const {
    return surface && surface->hasAlpha() && Compositor::instance().isActive();
}

namespace {
// The smallest rectangle holding every pixel that is not fully transparent.
QRect inkBounds(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!qAlpha(line[x])) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void CursorAppsWindow::setContainerGeometry(const QRect& newContainer, const QRect& visibleFrame) {
    container = newContainer;
    frame = visibleFrame;
    placeWindow();
}

void CursorAppsWindow::placeWindow() {
    const QRect previous = shown;
    shown = QRect(container.topLeft() + ink.topLeft() - origin, ink.size()).intersected(frame);
    const bool recompose =
        shown.size() != previous.size() || shown.topLeft() - container.topLeft() != recomposedAt;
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
    content = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    origin = items.topLeft();
    ink = inkBounds(content);
    // Pulsing timers bring a new picture many times a second; the placement rarely changes.
    const QRect placement(ink.topLeft() - origin, items.size());
    if (surface && placement != announcedPlacement)
        surface->setContentPlacement(placement.topLeft(), placement.size());
    announcedPlacement = placement;
    const QRect previous = shown;
    placeWindow();
    // A content change that left the window's size and place alone still needs the new picture.
    if (shown == previous) upload();
    applyVisibility();
}

void CursorAppsWindow::setContainerOpacity(double newOpacity) {
    if (newOpacity == opacity) return;
    opacity = newOpacity;
    // The alpha is painted in rather than left to the compositor's window opacity, which not every
    // compositor follows frame by frame.
    if (translucent()) upload();
    applyVisibility();
}

void CursorAppsWindow::hide() {
    closed = true;
    applyVisibility();
}

void CursorAppsWindow::applyVisibility() {
    if (!surface) return;
    // Without a compositor a fully transparent window is simply unmapped.
    const bool wasShown = surface->isShown();
    if (!closed && !shown.isEmpty() && !content.isNull() && opacity > 0) {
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
    if (!surface || content.isNull() || shown.isEmpty()) return;
    const QPoint offset = container.topLeft() - origin - shown.topLeft();
    QImage picture(shown.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        if (translucent()) painter.setOpacity(opacity);
        painter.drawImage(offset, content);
    }
    if (translucent()) {
        surface->clearShape();
        surface->setImage(picture);
    } else {
        surface->setShapedImage(picture);
    }
}
