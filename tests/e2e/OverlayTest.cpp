#include "e2e/E2eFixture.h"

#include <QProcess>

namespace {
class Overlay : public E2eFixture {
protected:
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        env.unset("XCURSOR_SIZE");
        env.unset("XCURSOR_THEME");
    }

    // A user who finished setup and wants the items on, with a red clock so there is something to see.
    void startWith(const std::function<void(Settings&)>& change) {
        Settings settings;
        settings.hasCompletedOnboarding = true;
        settings.cursorAppListActive = true;
        settings.cursorAdditionShowClock = true;
        settings.clockFormatEnum = QStringLiteral("timeShort");
        settings.clockColor = CodableColor{1, 0, 0, 1};
        settings.clockGlowColor = CodableColor{1, 0, 0, 1};
        settings.cursorAppsPlacementDistance = 20;
        change(settings);
        startShowingItems(settings);
    }

    // Waits until the items are centred at the pointer plus the offset; returns the last centre seen.
    QPointF centreNear(QPointF expected) {
        QPointF centre;
        X11Probe::waitFor([&] {
            const auto content = probe.contentOf(overlayTitle);
            if (!content) return false;
            centre = content->center();
            return std::abs(centre.x() - expected.x()) <= 1 && std::abs(centre.y() - expected.y()) <= 1;
        });
        return centre;
    }
};
} // namespace

TEST_F(Overlay, ItemsTravelBesideThePointerAtTheirAngle) {
    startWith([](Settings& s) { s.cursorAppsPlacementAngle = 90; });
    for (const QPoint target : {QPoint(400, 300), QPoint(900, 620)}) {
        const QPoint p = nudge(target);
        const QPointF expected = QPointF(p) + QPointF(0.25 * arrowWidth + 20, 0);
        const QPointF centre = centreNear(expected);
        EXPECT_NEAR(centre.x(), expected.x(), 1);
        EXPECT_NEAR(centre.y(), expected.y(), 1);
    }
}

TEST_F(Overlay, AngleOneEightyPutsThemBelow) {
    startWith([](Settings& s) { s.cursorAppsPlacementAngle = 180; });
    const QPoint p = nudge({500, 400});
    const QPointF expected = QPointF(p) + QPointF(0, 0.25 * arrowWidth + 20);
    const QPointF centre = centreNear(expected);
    EXPECT_NEAR(centre.x(), expected.x(), 1);
    EXPECT_NEAR(centre.y(), expected.y(), 1);
}

TEST_F(Overlay, TypingHidesTheItemsButShortcutsDoNot) {
    startWith([](Settings& s) { s.cursorAppsPlacementAngle = 90; });
    nudge({400, 300});
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }));

    X11Probe::xdotool({"key", "super+a"});
    EXPECT_TRUE(X11Probe::staysFalse([&] { return !itemsWindow(); }, 400))
        << "a key with Super held leaves the items";

    X11Probe::xdotool({"key", "a"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !itemsWindow(); }, 2000)) << "a plain key press hides them";

    X11Probe::xdotool({"click", "1"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 2000))
        << "a click brings them back";

    X11Probe::xdotool({"key", "b"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !itemsWindow(); }, 2000));
    nudge({420, 320});
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 2000))
        << "pointer motion brings them back";
}

TEST_F(Overlay, MotionOpacityShowsAsTranslucencyWithACompositor) {
    startWith([](Settings& s) {
        s.cursorAppsPlacementAngle = 90;
        s.cursorAdditionsMotionOpacity = 0.2;
        s.cursorAdditionsUseMotionOpacity = true;
    });
    // How opaque the red clock looks over the desktop below it: 0 invisible, 1 solid.
    const auto opacity = [&] {
        const auto rect = itemsWindow();
        if (!rect) return -1.0;
        const QImage shot = probe.grab(*rect);
        int reddest = 0, background = 255;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                reddest = std::max(reddest, qRed(shot.pixel(x, y)));
                background = std::min(background, qRed(shot.pixel(x, y)));
            }
        }
        return background >= 255 ? -1.0 : double(reddest - background) / (255 - background);
    };
    // A window the compositor has not painted yet reads as invisible: start once the clock is drawn, at rest.
    ASSERT_TRUE(X11Probe::waitFor([&] { return opacity() > 0.9; }, 5000))
        << "at rest the clock is fully opaque";
    // Kept moving, the clock fades to its moving opacity and stays there: two readings in a row are low, so
    // a frame caught while the window was being redrawn does not count. A second after the last move it
    // fades back.
    double moving = -1, previous = -1;
    QPoint at = nudge({400, 300});
    int step = 2;
    X11Probe::waitFor(
        [&] {
            previous = std::exchange(moving, opacity());
            at = nudge(at + QPoint(step = -step, 0));
            return std::min(moving, previous) >= 0 && std::max(moving, previous) < 0.25;
        },
        10000);
    EXPECT_NEAR(moving, 0.2, 0.08) << "while moving it blends with what lies below";
    EXPECT_TRUE(X11Probe::waitFor([&] { return opacity() > 0.9; }, 4000)) << "at rest again it is opaque";
}
