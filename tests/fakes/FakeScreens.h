#pragma once

#include "platform/common/Screens.h"

#include <QList>
#include <utility>

// A fixed monitor layout, primary first, as Screens::all() lists it. Installed for its lifetime.
class FakeScreens : public Screens::Service {
public:
    explicit FakeScreens(QList<ScreenInfo> layout = {})
        : screens(std::move(layout)) {
        Screens::setShared(this);
    }
    ~FakeScreens() override { Screens::setShared(nullptr); }
    FakeScreens(const FakeScreens&) = delete;
    FakeScreens& operator=(const FakeScreens&) = delete;

    QList<ScreenInfo> all() override { return screens; }

    QList<ScreenInfo> screens;
};
