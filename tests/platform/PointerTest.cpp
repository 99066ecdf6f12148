#include "platform/Pointer.h"

#include "common/TempEnv.h"

#include <QCursor>
#include <gtest/gtest.h>

namespace {

TEST(Pointer, warpThenLocationRoundTripsOnTheXServer) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const QPoint saved = Pointer::location();
    // The server pins the pointer inside the root window; coordinates past 16 bits must pin, not wrap.
    const struct {
        QPoint target;
        QPoint expected;
    } cases[] = {
        {{123, 456}, {123, 456}}, {{0, 0}, {0, 0}},          {{1439, 899}, {1439, 899}},
        {{5000, -20}, {1439, 0}}, {{65636, 50}, {1439, 50}}, {{-65636, 50}, {0, 50}},
    };
    for (const auto& c : cases) {
        Pointer::warp(c.target);
        EXPECT_EQ(Pointer::location(), c.expected) << c.target.x() << "," << c.target.y();
    }
    Pointer::warp(saved);
}

// Without X, Qt's own cursor stands in, so callers behave the same under any platform plugin.
TEST(Pointer, withoutDisplayUsesQtCursor) {
    TempEnv env;
    env.unset("DISPLAY");
    Pointer::warp({31, 47});
    EXPECT_EQ(QCursor::pos(), QPoint(31, 47));
    EXPECT_EQ(Pointer::location(), QPoint(31, 47));
}

} // namespace
