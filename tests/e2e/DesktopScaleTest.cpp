#include "e2e/E2eFixture.h"

#include <csignal>

namespace {
// A 2880x1800 screen whose desktop scales its programs, by X resources or by Qt's own variables.
class DesktopScale : public E2eFixture {
protected:
    DesktopScale()
        : E2eFixture(Needs::accessibility, {"-screen", "0", "2880x1800x24"}) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        env.unset("XCURSOR_SIZE");
        env.unset("XCURSOR_THEME");
        for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
            env.unset(name);
    }
    void TearDown() override {
        X11Probe::setResources({});
        E2eFixture::TearDown();
    }
    // A user who finished setup with the items on, right of the pointer.
    void startWithItems() {
        Settings settings = StoredSettings::itemsWithClock();
        settings.cursorAppsPlacementAngle = 90;
        settings.cursorAppsPlacementDistance = 20;
        startShowingItems(settings);
    }
    // The sizes a settings pane is laid out at: the window in X pixels, and each named control's share of
    // the window as a screen reader sees them.
    struct PaneLayout {
        QSize window;
        QList<QRectF> controls;
    };
    // Presses the pane's button and reads its layout; when it never settles, a failure says what was read
    // last.
    std::optional<PaneLayout> paneLayout(const AccessibleNode& window, const QString& pane,
                                         const QStringList& names) {
        const auto button = control(window, "push button", pane);
        if (!button || !button->doAction("Press")) {
            ADD_FAILURE() << "the " << pane.toStdString() << " pane could not be chosen";
            return std::nullopt;
        }
        std::optional<PaneLayout> layout;
        // The window grows or shrinks to the pane; its size is read once the pane's controls are inside it
        // and two readings in a row agree (a busy machine may show the window between two sizes).
        std::optional<PaneLayout> previous;
        QString seen;
        const bool settled = X11Probe::waitFor([&] {
            const auto shown = probe.shownWindow(settingsTitle);
            const QRect frame = window.extents();
            seen = QStringLiteral("window %1, frame %2")
                       .arg(shown ? describe(*shown) : "not shown", describe(frame));
            if (!shown || frame.isEmpty()) return false;
            PaneLayout read{shown->size(), {}};
            for (const QString& name : names) {
                const auto node = window.find({}, name);
                if (!node || !frame.contains(node->extents())) {
                    seen +=
                        QStringLiteral(", \"%1\" %2").arg(name, node ? describe(node->extents()) : "missing");
                    return false;
                }
                const QRectF box = node->extents().translated(-frame.topLeft());
                read.controls.append({box.x() / frame.width(), box.y() / frame.height(),
                                      box.width() / frame.width(), box.height() / frame.height()});
            }
            const bool steady =
                previous && previous->window == read.window && previous->controls == read.controls;
            previous = read;
            if (steady) layout = read;
            return steady;
        });
        if (!settled)
            ADD_FAILURE() << "the " << pane.toStdString()
                          << " pane never settled; last read: " << seen.toStdString();
        return layout;
    }
    static QString describe(const QRect& r) {
        return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }
    // The items sit beside the pointer at the offsets of an unscaled desktop (the pointer keeps its
    // size), across the whole screen.
    void expectItemsBesideThePointer() {
        startWithItems();
        for (const QPoint target : {QPoint(600, 600), QPoint(1500, 500), QPoint(2800, 1700)}) {
            const QPoint p = nudge(target);
            const QPointF expected = QPointF(p) + QPointF(0.25 * arrowWidth + 20, 0);
            QPointF centre;
            EXPECT_TRUE(X11Probe::waitFor([&] {
                const auto content = probe.contentOf(overlayTitle);
                centre = content ? content->center() : QPointF();
                return content && std::abs(centre.x() - expected.x()) <= 1 &&
                       std::abs(centre.y() - expected.y()) <= 1;
            })) << "at "
                << p.x() << "," << p.y() << " the items are centred at " << centre.x() << "," << centre.y();
        }
    }
    // Starts the program (the tray too, the first time) and reads the General and Clock panes; a step that
    // gives up says so.
    std::optional<QList<PaneLayout>> settingsLayouts() {
        const auto gaveUp = [](const char* step) {
            ADD_FAILURE() << step;
            return std::nullopt;
        };
        if (!trayStarted) {
            trayStarted = true;
            Settings settings;
            settings.hasCompletedOnboarding = true;
            settings.cursorAppListActive = false;
            if (!stored.write(settings)) return gaveUp("the settings file could not be written");
            if (!trayHost.start(probe)) return gaveUp("the tray did not start");
        }
        if (!quillmere.start()) return gaveUp("the program did not start");
        if (!X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000))
            return gaveUp("the program's icon did not come into the tray");
        const std::optional<AccessibleNode> window = openSettingsWindow();
        if (!window) return gaveUp("the settings window did not open");
        QList<PaneLayout> layouts;
        for (const auto& [pane, names] :
             {std::pair{"General", QStringList{"Send Feedback…", "Check for Updates…"}},
              std::pair{"Clock", QStringList{"Enable Clock", "Date/Time Format"}}}) {
            const auto layout = paneLayout(*window, pane, names);
            if (!layout) return std::nullopt;
            layouts.append(*layout);
        }
        return layouts;
    }
    bool trayStarted = false;
};
} // namespace

TEST_F(DesktopScale, ItemsStayBesideThePointerWithQtsScaleFactor) {
    env.set("QT_SCALE_FACTOR", "2");
    expectItemsBesideThePointer();
}

TEST_F(DesktopScale, ItemsStayBesideThePointerAtTwiceTheDpi) {
    ASSERT_TRUE(X11Probe::setResources("Xft.dpi: 192\n"));
    expectItemsBesideThePointer();
}

TEST_F(DesktopScale, TheCentreKeyUsesTheWholeScreenWithQtsScaleFactor) {
    env.set("QT_SCALE_FACTOR", "2");
    startWithItems();
    X11Probe::xdotool({"mousemove", "2400", "1600"});
    X11Probe::xdotool({"key", "super+shift+semicolon"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(1440, 900); }))
        << probe.pointer().x() << "," << probe.pointer().y();
}

// At 192 dpi the settings window is twice its 96-dpi size and every pane is laid out as at 96 dpi, so
// text twice as large still fits where it did.
TEST_F(DesktopScale, TheSettingsWindowDoublesAtTwiceTheDpi) {
    ASSERT_TRUE(X11Probe::setResources("Xft.dpi: 96\n"));
    const auto normal = settingsLayouts();
    ASSERT_TRUE(normal) << quillmere.output().toStdString();
    ASSERT_EQ(quillmere.stop(SIGTERM), 0);

    ASSERT_TRUE(X11Probe::setResources("Xft.dpi: 192\n"));
    const auto doubled = settingsLayouts();
    ASSERT_TRUE(doubled) << quillmere.output().toStdString();
    for (qsizetype pane = 0; pane < normal->size(); ++pane) {
        const auto& [before, after] = std::pair((*normal)[pane], (*doubled)[pane]);
        EXPECT_NEAR(after.window.width(), 2.0 * before.window.width(), 4) << "pane " << pane;
        EXPECT_NEAR(after.window.height(), 2.0 * before.window.height(), 4) << "pane " << pane;
        for (qsizetype i = 0; i < before.controls.size(); ++i) {
            const QRectF& was = before.controls[i];
            const QRectF& is = after.controls[i];
            EXPECT_NEAR(is.width(), was.width(), 0.01) << "pane " << pane << ", control " << i;
            EXPECT_NEAR(is.height(), was.height(), 0.01) << "pane " << pane << ", control " << i;
            EXPECT_NEAR(is.x(), was.x(), 0.01) << "pane " << pane << ", control " << i;
        }
    }
}

// A broken scale setting on a fresh profile: setup still opens, at a bounded scale (the Welcome step is
// 700 by 700 at 100 %, never more than four times that), and one warning says what was not used.
TEST_F(DesktopScale, BrokenScaleSettingsStillShowSetupAtABoundedScale) {
    const struct {
        const char* scaleFactor;
        const char* resources;
        QSize window;
    } cases[] = {
        {"-1", "", QSize(700, 700)},
        {"0", "", QSize(700, 700)},
        {"nan", "", QSize(700, 700)},
        {"inf", "", QSize(2800, 2800)},
        {nullptr, "Xft.dpi: 100000\n", QSize(2800, 2800)},
    };
    ASSERT_TRUE(trayHost.start(probe));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scaleFactor ? c.scaleFactor : c.resources);
        if (c.scaleFactor)
            env.set("QT_SCALE_FACTOR", c.scaleFactor);
        else
            env.unset("QT_SCALE_FACTOR");
        ASSERT_TRUE(X11Probe::setResources(c.resources));
        ASSERT_TRUE(quillmere.start());
        std::optional<QRect> setup;
        EXPECT_TRUE(
            X11Probe::waitFor([&] { return (setup = probe.shownWindow(setupTitle)).has_value(); }, 15000))
            << quillmere.output().toStdString() << quillmere.errors().toStdString();
        // As wide as the bounded scale makes it; a window taller than the screen may be kept to it.
        if (setup) {
            EXPECT_EQ(setup->width(), c.window.width());
            EXPECT_LE(setup->height(), c.window.height());
        }
        EXPECT_EQ(quillmere.errors().count(QStringLiteral("Scale settings beyond")), 1)
            << quillmere.errors().toStdString();
        ASSERT_EQ(quillmere.stop(SIGTERM), 0) << quillmere.errors().toStdString();
    }
}
