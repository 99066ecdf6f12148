#include "common/SmallFileSystem.h"
#include "e2e/E2eFixture.h"

#include <csignal>
#include <memory>

namespace {

// A user with the items and their clock beside the pointer, the container stored 60 points below it,
// who opens the settings window's Design pane from the tray.
class DesignPane : public E2eFixture {
protected:
    // With screens, on a display of the test's own with its own window manager.
    explicit DesignPane(const QStringList& screens = {})
        : E2eFixture(Needs::accessibility, screens)
        , ownDisplay(!screens.isEmpty()) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        if (ownDisplay) ASSERT_TRUE(startWindowManager());
        env.unset("XCURSOR_SIZE");
        env.unset("XCURSOR_THEME");
        Settings settings = StoredSettings::itemsWithClock();
        settings.cursorAppsPlacementOffsetX = 0;
        settings.cursorAppsPlacementOffsetY = 60;
        ASSERT_TRUE(stored.write(settings));
        startWithTrayIcon();
        ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000));
    }
    std::optional<AccessibleNode> openDesignPane() {
        const std::optional<AccessibleNode> window = openSettingsWindow();
        if (!window) return std::nullopt;
        const auto design = control(*window, "push button", "Design");
        if (!design || !design->doAction("Press")) return std::nullopt;
        return window;
    }
    static QString number(double value) { return QString::number(qRound(value)); }
    bool ownDisplay;
};

// The same user with the settings folder on a small disk that fills up while the pane is open, on a screen
// too short for the whole pane.
class DesignPaneOnASmallDisk : public DesignPane {
protected:
    DesignPaneOnASmallDisk()
        : DesignPane({"-screen", "0", "1280x720x24"}) {}
    void SetUp() override {
        disk = std::make_unique<SmallFileSystem>(env.configHome());
        if (!disk->mounted) GTEST_SKIP() << disk->why.toStdString();
        DesignPane::SetUp();
    }
    std::unique_ptr<SmallFileSystem> disk;
};
} // namespace

TEST_F(DesignPane, ADragInThePreviewMovesTheItemsBesideThePointerAtOnce) {
    const std::optional<AccessibleNode> window = openDesignPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const std::optional<AccessibleNode> preview = control(*window, "", "Preview");
    ASSERT_TRUE(preview);
    // The window grows to the pane's width (and moves to stay on screen) in a short animation: the card is
    // where it stays once the window has its width.
    std::optional<QRect> frame;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] { return (frame = probe.shownWindow(settingsTitle)) && frame->width() == 584; }));
    QRect card;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (card = preview->extents()).height() == 350; }));

    // The container's top edge is 60 below the pointer with a clock; grab it just under that edge and
    // take it to 100 right of the pointer, in steps as a hand would.
    const QPointF c = QRectF(card).center();
    const QPointF grip = c + QPointF(0, 68);
    X11Probe::xdotool({"mousemove", number(grip.x()), number(grip.y()), "mousedown", "1"});
    for (int step = 1; step <= 10; ++step)
        X11Probe::xdotool({"mousemove", number(grip.x() + 10 * step), number(grip.y() - 6 * step)});
    X11Probe::xdotool({"mouseup", "1"});

    std::optional<Settings> settings;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        settings = stored.read();
        return settings && settings->cursorAppsPlacementOffsetX == 100;
    })) << quillmere.output().toStdString();
    EXPECT_EQ(settings->cursorAppsPlacementOffsetY, 0);
    EXPECT_EQ(settings->cursorAppsPlacementAngle, 90);
    EXPECT_EQ(settings->cursorAppsPlacement, PrimaryAdditionsLocation::trailing);

    // The items stand 100 to the right of the pointer, their top edge level with it.
    const QPoint p = nudge({300, 200});
    QRectF content;
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto shown = probe.contentOf(overlayTitle);
        if (!shown) return false;
        content = *shown;
        return std::abs(content.center().x() - (p.x() + 100)) <= 1 && std::abs(content.top() - p.y()) <= 1;
    })) << "items at "
        << content.x() << "," << content.y() << " " << content.width() << "x" << content.height()
        << " for the pointer at " << p.x() << "," << p.y();
    EXPECT_EQ(probe.shownWindow(settingsTitle)->width(), 584);
}

TEST_F(DesignPane, EveryControlHasANameAndTheTabsSwitch) {
    const std::optional<AccessibleNode> window = openDesignPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    // Each segment is announced as one of a set, the chosen one as chosen.
    for (const auto& [name, chosen] : {std::pair{"Horizontally", true},
                                       {"Vertically", false},
                                       {"Oldest First", true},
                                       {"Newest First", false},
                                       {"Layout", true},
                                       {"Transparency", false}}) {
        const std::optional<AccessibleNode> segment =
            control(*window, "radio button", QString::fromUtf8(name));
        ASSERT_TRUE(segment) << name;
        EXPECT_EQ(segment->hasState("checked"), chosen) << name;
    }
    for (const char* name : {"Icon Size", "Clock Size"})
        EXPECT_TRUE(control(*window, "slider", QString::fromUtf8(name))) << name;
    for (const AccessibleNode& node : window->descendants()) {
        const QString role = node.role();
        if (role == "push button" || role == "toggle button" || role == "slider" || role == "check box") {
            EXPECT_FALSE(node.name().isEmpty()) << role.toStdString() << " without a name";
        }
    }
    const std::optional<AccessibleNode> vertically = control(*window, "", "Vertically");
    ASSERT_TRUE(vertically && vertically->doAction("Toggle"));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->cursorAppsOrientation == Orientation::vertical;
    }));
    const std::optional<AccessibleNode> transparency = control(*window, "", "Transparency");
    ASSERT_TRUE(transparency && transparency->doAction("Toggle"));
    std::optional<AccessibleNode> still;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        still = window->find("radio button", "Items are only visible when mouse is still");
        return still && still->hasState("showing");
    }));
    for (const char* name : {"Still Transparency", "Motion Transparency"})
        EXPECT_TRUE(control(*window, "slider", QString::fromUtf8(name))) << name;
    ASSERT_TRUE(still->doAction("Toggle") || still->doAction("Press"));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->cursorAdditionsDefaultOpacity == 1 &&
               settings->cursorAdditionsMotionOpacity == 0;
    }));
}

TEST_F(DesignPaneOnASmallDisk, AChangeTheFullDiskRefusedSaysWhyAndIsStoredOnceThereIsRoom) {
    const std::optional<AccessibleNode> window = openDesignPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    disk->fill();
    const std::optional<AccessibleNode> vertically = control(*window, "", "Vertically");
    ASSERT_TRUE(vertically && vertically->doAction("Toggle"));
    std::optional<AccessibleNode> message;
    EXPECT_TRUE(X11Probe::waitFor([&] {
        for (const AccessibleNode& node : window->descendants())
            if (node.name().startsWith("Your choice could not be saved: ") && node.hasState("showing"))
                message = node;
        return message.has_value();
    })) << quillmere.output().toStdString();
    if (message) {
        EXPECT_TRUE(message->name().contains("No space left on device")) << message->name().toStdString();
        // Seen where it appears, below the pane's controls: not scrolled out of the window.
        EXPECT_TRUE(X11Probe::waitFor([&] {
            const std::optional<QRect> shown = probe.shownWindow(settingsTitle);
            return shown && shown->contains(message->extents());
        })) << "message at y "
            << message->extents().y() << " to " << message->extents().bottom() << ", window to "
            << probe.shownWindow(settingsTitle)->bottom();
    }
    EXPECT_NE(stored.read()->cursorAppsOrientation, Orientation::vertical) << "the full disk took nothing";

    disk->makeRoom();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    const std::optional<Settings> settings = stored.read();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->cursorAppsOrientation, Orientation::vertical) << "written at quit";
}
