#pragma once

#include "platform/common/ScreenCapture.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <functional>

// Pictures of screens made by a function of the screen's size; counts and records every grab.
// Installed for its lifetime.
class FakeScreenCapture : public ScreenCapture::Service {
public:
    explicit FakeScreenCapture(std::function<QImage(QSize)> picture)
        : picture(std::move(picture)) {
        ScreenCapture::setShared(this);
    }
    ~FakeScreenCapture() override { ScreenCapture::setShared(nullptr); }
    FakeScreenCapture(const FakeScreenCapture&) = delete;
    FakeScreenCapture& operator=(const FakeScreenCapture&) = delete;

    QImage grab(const ScreenInfo& screen) override {
        grabbed.append(screen.frame);
        return picture(screen.frame.size());
    }

    std::function<QImage(QSize)> picture;
    QList<QRect> grabbed;
};
