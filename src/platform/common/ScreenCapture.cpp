/*
 * Reads a screen's picture through a replaceable service; grab() asks shared() each time, so
 * setShared() takes effect from the next call.
 */
#include "platform/common/ScreenCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

class QtScreenCapture : public ScreenCapture::Service {
public:
    QImage grab(const ScreenInfo& screen) override {
        // Info without a QScreen falls back to the primary one, still at the size of screen.frame.
        QScreen* source = screen.screen ? screen.screen : QGuiApplication::primaryScreen();
        if (!source) return {};
        // Window 0 is the desktop itself; the rectangle is relative to the screen's own origin.
        const QPixmap picture = source->grabWindow(0, 0, 0, screen.frame.width(), screen.frame.height());
        return picture.toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Not owned: reset it before the service is destroyed, or shared() returns a dangling reference.
ScreenCapture::Service* installed = nullptr;

} // namespace

QImage ScreenCapture::grab(const ScreenInfo& screen) {
    return shared().grab(screen);
}

ScreenCapture::Service& ScreenCapture::shared() {
    static QtScreenCapture capture;
    return installed ? *installed : capture;
}

void ScreenCapture::setShared(Service* service) {
    installed = service;
}
