#include "platform/x11/Pointer.h"

#include "common/TempEnv.h"

#include <QCursor>
#include <gtest/gtest.h>

// Xlib defines macros such as None and Bool that gtest uses as names, so it comes last.
#include <X11/Xlib.h>

namespace {

TEST(Pointer, WarpThenLocationRoundTripsOnTheXServer) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "X display not reachable";
    const int right = DisplayWidth(display, DefaultScreen(display)) - 1;
    const int bottom = DisplayHeight(display, DefaultScreen(display)) - 1;
    XCloseDisplay(display);
    const QPoint saved = Pointer::location();
    // The server pins the pointer inside the root window; coordinates past 16 bits must pin, not wrap.
    const struct {
        QPoint target;
        QPoint expected;
    } cases[] = {
        {{123, 456}, {123, 456}},  {{0, 0}, {0, 0}},           {{right, bottom}, {right, bottom}},
        {{5000, -20}, {right, 0}}, {{65636, 50}, {right, 50}}, {{-65636, 50}, {0, 50}},
    };
    for (const auto& c : cases) {
        Pointer::warp(c.target);
        EXPECT_EQ(Pointer::location(), c.expected) << c.target.x() << "," << c.target.y();
    }
    Pointer::warp(saved);
}

// Without X, Qt's own cursor stands in, so callers behave the same under any platform plugin.
TEST(Pointer, WithoutDisplayUsesQtCursor) {
    TempEnv env;
    env.unset("DISPLAY");
    Pointer::warp({31, 47});
    EXPECT_EQ(QCursor::pos(), QPoint(31, 47));
    EXPECT_EQ(Pointer::location(), QPoint(31, 47));
}

} // namespace
