/*
 * Drives the Clock pane of the running program through its accessibility tree and synthetic keys,
 * then checks the outcome in the stored settings and in pixels grabbed from the screen. The
 * fixture stores settings with the clock off before it starts the program, so each test opens the
 * pane and switches the clock on itself. The program runs as a process of its own, so its
 * reactions are polled for with a deadline before the next step builds on them.
 */
#include "e2e/E2eFixture.h"

namespace {

// A user with the items beside the pointer and the clock switched off, who opens the Clock pane from the
// tray.
class ClockPane : public E2eFixture {
protected:
    ClockPane()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        Settings settings = StoredSettings::itemsWithClock();
        settings.cursorAdditionShowClock = false;
        settings.cursorAppsPlacementAngle = 90;
        // The settings must be on disk before the program starts; a failed write ends SetUp here,
        // and the program is not launched.
        ASSERT_TRUE(stored.write(settings));
        startWithTrayIcon();
    }
    std::optional<AccessibleNode> openClockPane() {
        const std::optional<AccessibleNode> window = openSettingsWindow();
        if (!window) return std::nullopt;
        const auto clock = control(*window, "push button", "Clock");
        if (!clock || !clock->doAction("Press")) return std::nullopt;
        // The caller gets the whole window, not the pane, and searches below it. Pressing the
        // button does not wait for the pane; the polling inside control covers the time it takes
        // to appear.
        return window;
    }
    // Pixels beside the pointer that are clearly red: the clock's fill.
    int redPixels() const {
        const auto window = itemsWindow();
        // A missing window also gives 0, so a zero means "no red" only once the items window is
        // known to show.
        if (!window) return 0;
        const QImage image = probe.grab(*window);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return count;
    }
};
} // namespace

TEST_F(ClockPane, SwitchingTheClockOnShowsItBesideThePointerAndARedFillTurnsItRed) {
    const std::optional<AccessibleNode> window = openClockPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    // An empty role leaves the kind of element open, so these are looked up by name alone.
    for (const char* name : {"Enable Clock", "Date/Time Format", "Font", "Fill", "Outline"})
        EXPECT_TRUE(control(*window, "", QString::fromUtf8(name))) << name;
    nudge({400, 300});
    EXPECT_FALSE(itemsWindow()) << "no app and no clock: nothing beside the pointer";

    const std::optional<AccessibleNode> enable = control(*window, "check box", "Enable Clock");
    ASSERT_TRUE(enable && enable->doAction("Toggle"));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->cursorAdditionShowClock == true;
    }));
    // The pointer first jumps to (417, 317) and then moves by 3, 3, so there is real motion to
    // react to even if it already stood at the target.
    nudge({420, 320});
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
        << "the clock shows beside the pointer";
    // This is the baseline: without red here, the red counted at the end can be put down to the
    // new fill.
    EXPECT_EQ(redPixels(), 0);

    const std::optional<AccessibleNode> fill = control(*window, "push button", "Fill");
    ASSERT_TRUE(fill && fill->doAction("Press"));
    std::optional<AccessibleNode> html;
    // The field is searched for in all showing windows of the program, because it need not be
    // below the settings window.
    ASSERT_TRUE(X11Probe::waitFor([&] { return (html = programNode("text", "HTML:")).has_value(); }, 5000));
    // The keys that follow go to whatever has the focus. Ctrl+A then selects the old value, so the
    // typed one replaces it instead of being added to it.
    ASSERT_TRUE(html->grabFocus());
    X11Probe::xdotool({"key", "ctrl+a"});
    X11Probe::xdotool({"type", "#ff0000"});
    X11Probe::xdotool({"key", "Return"});
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        // Stored channels run from 0 to 1, so ff becomes exactly 1 and 00 exactly 0, and comparing
        // for equality is enough.
        return settings && settings->clockColor && settings->clockColor->red == 1 &&
               settings->clockColor->green == 0;
    })) << quillmere.output().toStdString();
    nudge({440, 300});
    EXPECT_TRUE(X11Probe::waitFor([&] { return redPixels() > 20; }, 5000)) << "the clock turns red";
}

// Escape on an open list closes the list alone; the window closes with Escape once nothing is open.
TEST_F(ClockPane, EscapeClosesAnOpenListFirstAndTheWindowOnlyThen) {
    const std::optional<AccessibleNode> window = openClockPane();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const std::optional<AccessibleNode> enable = control(*window, "check box", "Enable Clock");
    ASSERT_TRUE(enable && enable->doAction("Toggle"));
    // The format list and the font list, the pane's two combo boxes.
    std::vector<AccessibleNode> lists;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        // Each poll starts from an empty list; otherwise two polls that each saw one enabled box
        // would add up to 2 and end the wait early.
        lists.clear();
        for (const AccessibleNode& node : window->descendants())
            if (node.role() == "combo box" && node.hasState("enabled")) lists.push_back(node);
        return lists.size() == 2;
    })) << "the clock's lists come on with it";
    for (const AccessibleNode& list : lists) {
        const std::string name = list.name().toStdString();
        const auto expanded = [&] { return list.hasState("expanded"); };
        ASSERT_TRUE(clickUntil(list, expanded, 5000)) << name;
        X11Probe::xdotool({"key", "Escape"});
        EXPECT_TRUE(X11Probe::waitFor([&] { return !list.hasState("expanded"); }, 5000)) << name;
        // The window is watched for a whole second, since a close set off by the same Escape could
        // come after the list has collapsed.
        EXPECT_TRUE(X11Probe::staysFalse([&] { return !probe.shownWindow(settingsTitle); }, 1000))
            << name << ": the window stays open";
    }
    // The last Escape must reach the settings window, so it waits until that window is the active
    // one after the lists have closed.
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.activeWindowTitle() == settingsTitle; }));
    X11Probe::xdotool({"key", "Escape"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(settingsTitle); }, 5000))
        << "with nothing open, Escape closes the window";
}
