#include "platform/x11/XcbPlatform.h"

#include "common/TempEnv.h"

#include <gtest/gtest.h>
#include <optional>

// Qt reads QT_QPA_PLATFORM while the application object is made; only then does it hold our choice.
TEST(XcbPlatform, AskedForUnlessTheUserChoseAPlatform) {
    const struct {
        std::optional<QByteArray> before;
        QByteArray whileMade;
    } cases[] = {
        {std::nullopt, "xcb"},
        // Qt takes an empty value as no choice at all.
        {QByteArray(""), "xcb"},
        {QByteArray("wayland"), "wayland"},
        {QByteArray("offscreen"), "offscreen"},
        {QByteArray("xcb:display=:1"), "xcb:display=:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.value_or("(unset)").constData());
        TempEnv env;
        if (c.before)
            env.set("QT_QPA_PLATFORM", *c.before);
        else
            env.unset("QT_QPA_PLATFORM");
        XcbPlatform::choose();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.whileMade);
        XcbPlatform::chosen();
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), c.before.has_value());
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.before.value_or(""));
    }
}
