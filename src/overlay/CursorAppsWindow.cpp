#include "overlay/CursorAppsWindow.h"

#include "overlay/ScreenshotExclusion.h"
#include "platform/Compositor.h"
#include "settings/NotificationNames.h"

#include <QBitmap>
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

void CursorAppsWindow::setContainerGeometry(const QRect& newContainer, const QRect& visibleFrame) {
    const QRect clipped = newContainer.intersected(visibleFrame);
    const bool recompose = clipped.size() != shown.size() || clipped.topLeft() - newContainer.topLeft() !=
                                                                 shown.topLeft() - container.topLeft();
    container = newContainer;
    shown = clipped;
    if (!shown.isEmpty() && surface) {
        if (recompose) upload();
        surface->setGeometry(shown);
    }
    applyVisibility();
    if (isVisible() && sinceRaise.isValid() && sinceRaise.elapsed() > 1000) {
        surface->raise();
        sinceRaise.restart();
    }
}

void CursorAppsWindow::setContent(const QImage& image) {
    content = image;
    upload();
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
    if (!closed && !shown.isEmpty() && !content.isNull() && opacity > 0) {
        if (surface->isShown()) return;
        surface->show();
        sinceRaise.start();
    } else {
        surface->hide();
    }
}

// Draws the visible part of the content into a picture of the window's size.
void CursorAppsWindow::upload() {
    if (!surface || content.isNull() || shown.isEmpty()) return;
    const QPoint offset = container.topLeft() - shown.topLeft();
    QImage picture(shown.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        if (translucent()) painter.setOpacity(opacity);
        painter.drawImage(offset, content);
    }
    if (translucent()) {
        surface->clearShape();
    } else {
        // No blending: the window takes the shape of its ink.
        surface->setShape(QRegion(QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither))));
    }
    surface->setImage(picture);
}
