#include "overlay/CursorAppsWindow.h"

#include "platform/Compositor.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>

CursorAppsWindow::CursorAppsWindow()
    // Bypassing the window manager keeps moves at pointer rate off its path.
    : QMWindow(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Quillmere pointer items"));
    connect(&Compositor::instance(), &Compositor::activeChanged, this, [this] {
        applyShape();
        applyVisibility();
    });
}

void CursorAppsWindow::setContainerGeometry(const QRect& newContainer, const QRect& visibleFrame) {
    const QRect clipped = newContainer.intersected(visibleFrame);
    const bool offsetChanged =
        clipped.topLeft() - newContainer.topLeft() != shown.topLeft() - container.topLeft();
    const bool sizeChanged = clipped.size() != shown.size();
    container = newContainer;
    shown = clipped;
    if (shown.isEmpty()) {
        applyVisibility();
        return;
    }
    if (sizeChanged || offsetChanged) {
        setGeometry(shown);
        applyShape();
        update();
    } else if (pos() != shown.topLeft()) {
        move(shown.topLeft());
    }
    applyVisibility();
    if (isVisible() && sinceRaise.isValid() && sinceRaise.elapsed() > 1000) {
        raise();
        sinceRaise.restart();
    }
}

void CursorAppsWindow::setContent(const QImage& image) {
    content = image;
    applyShape();
    update();
}

void CursorAppsWindow::setContainerOpacity(double newOpacity) {
    if (newOpacity == opacity) return;
    opacity = newOpacity;
    // The alpha is painted in rather than left to the compositor's window opacity, which not every
    // compositor follows frame by frame.
    if (Compositor::instance().isActive()) update();
    applyVisibility();
}

void CursorAppsWindow::applyVisibility() {
    // Without a compositor a fully transparent window is simply unmapped.
    const bool visible = !shown.isEmpty() && !content.isNull() && opacity > 0;
    if (visible == isVisible()) return;
    if (visible) {
        show();
        raise();
        sinceRaise.start();
    } else {
        hide();
    }
}

void CursorAppsWindow::applyShape() {
    if (Compositor::instance().isActive() || content.isNull()) {
        clearMask();
        return;
    }
    // No compositor: translucent pixels cannot blend, so the window takes the shape of its ink.
    QBitmap mask = QBitmap::fromImage(content.createAlphaMask(Qt::ThresholdAlphaDither));
    mask.setDevicePixelRatio(content.devicePixelRatio());
    QRegion region(mask);
    region.translate(container.topLeft() - shown.topLeft());
    setMask(region);
}

void CursorAppsWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (Compositor::instance().isActive()) painter.setOpacity(opacity);
    painter.drawImage(container.topLeft() - shown.topLeft(), content);
}
