#include "platform/common/WaylandSession.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(WaylandSession, EitherVariableSaysWayland) {
    const struct {
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    } cases[] = {
        {nullptr, nullptr, false},
        {"wayland-0", nullptr, true},
        {"/run/user/1000/wayland-1", nullptr, true},
        {nullptr, "wayland", true},
        {nullptr, "x11", false},
        {nullptr, "tty", false},
        // A compositor nested in an X11 session hands its programs its own socket.
        {"wayland-1", "x11", true},
        {"", nullptr, false},
        {"", "wayland", true},
        {nullptr, "", false},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        if (c.waylandDisplay) environment.insert(QStringLiteral("WAYLAND_DISPLAY"), c.waylandDisplay);
        if (c.sessionType) environment.insert(QStringLiteral("XDG_SESSION_TYPE"), c.sessionType);
        EXPECT_EQ(WaylandSession::detectedIn(environment), c.wayland)
            << "WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)")
            << " XDG_SESSION_TYPE=" << (c.sessionType ? c.sessionType : "(unset)");
    }
}
