/*
 * Checks that NotificationCenter calls observers by name for as long as their tokens live, even
 * when the handlers change the observers in the middle of a delivery.
 */
#include "platform/common/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversByNameWhileTheTokenLives) {
    NotificationCenter center;
    int layout = 0;
    int other = 0;
    auto token = center.observe("layout", [&] { ++layout; });
    auto otherToken = center.observe("other", [&] { ++other; });
    center.post("layout");
    center.post("layout");
    EXPECT_EQ(layout, 2);
    EXPECT_EQ(other, 0);
    token = {};
    center.post("layout");
    EXPECT_EQ(layout, 2) << "a dropped token ends the observation";
}

TEST(NotificationCenter, HandlersMayObserveAndDropDuringDelivery) {
    NotificationCenter center;
    NotificationCenter::Token second;
    int calls = 0;
    // The handler drops its own token and then goes on using its captures, so post() must keep a
    // running handler alive until it returns.
    NotificationCenter::Token first = center.observe("n", [&] {
        ++calls;
        first = {};
        second = center.observe("n", [&] { ++calls; });
    });
    center.post("n");
    EXPECT_EQ(calls, 1) << "an observer added during delivery waits for the next post";
    center.post("n");
    // The second post reaches only the new observer, which adds one call.
    EXPECT_EQ(calls, 2);
}
