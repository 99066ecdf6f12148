#include "common/FireTimeArchive.h"
#include "common/TimerStoreFixture.h"
#include "e2e/E2eFixture.h"
#include "platform/common/UserDefaults.h"

#include <QDateTime>
#include <csignal>

namespace {
const QString panelTitle = QStringLiteral("Quillmere Timer");
const QColor running(52, 211, 153);

// Seconds since 1 January 2001, as the Clock store keeps its dates.
double referenceTime(double secondsFromNow) {
    return QDateTime::currentSecsSinceEpoch() - 978307200.0 + secondsFromNow;
}

class Timers : public E2eFixture {
protected:
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
        // Until a test writes it, the Clock app's store is missing, which the timer reader reports.
        expectStderr(QRegularExpression("error: Failed to open timer database: "));
        Settings settings = StoredSettings::itemsWithClock();
        // Super+Shift+T opens the duration panel.
        settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
        ASSERT_TRUE(stored.write(settings));
        X11Probe::xdotool({"mousemove", "400", "300"});
    }
    // Pixels of the running colour beside the pointer: a running timer's row.
    bool showsRunningTimer() const {
        const auto window = itemsWindow();
        if (!window) return false;
        const QImage image = probe.grab(*window);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - running.red()) < 8 && std::abs(c.green() - running.green()) < 8 &&
                    std::abs(c.blue() - running.blue()) < 8)
                    return true;
            }
        return false;
    }

    // A ten-minute timer in the Clock store with about eight minutes left.
    static void storeRunningTimer() {
        TimerStoreFixture::write(
            {{.primaryKey = 1,
              .state = 3,
              .duration = 600,
              .fireTime = FireTimeArchive::date(referenceTime(500), FireTimeArchive::Encoding::binary),
              .title = QStringLiteral("Tea"),
              .url = std::nullopt}});
    }
};
} // namespace

TEST_F(Timers, AClockTimerShowsBesideThePointerWhileItIsInTheStore) {
    storeRunningTimer();
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 8000))
        << quillmere.output().toStdString();
    TimerStoreFixture::write({});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !showsRunningTimer(); }, 5000)) << "the deleted timer goes";
}

TEST_F(Timers, ARunningTimerAtStartLeavesTheItemsOn) {
    storeRunningTimer();
    ASSERT_TRUE(quillmere.start());
    // The launch turns the items on a second after start; by then the timer has already shown them.
    // The notification watch is installed a second after that step.
    ASSERT_TRUE(X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 8000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(showsRunningTimer()) << quillmere.output().toStdString();
    EXPECT_EQ(stored.cursorAppListActive(), true);
}

TEST_F(Timers, ATrayPresetStartsATimerBesideThePointer) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    // The launch turns the items on a second after start; the menu is opened after that.
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000));
    EXPECT_FALSE(showsRunningTimer());

    // Hide, Clear, Center, Timers; into the submenu; its first item is "1 min".
    TrayHost::choose(*icon, {"Down", "Down", "Down", "Down", "Right", "Return"});
    X11Probe::xdotool({"mousemove", "400", "300"});
    TrayHost::movePointerAfterChoosing();
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 5000))
        << quillmere.output().toStdString();
}

TEST_F(Timers, TheDurationPanelOpensAtThePointerAndStartsWhatIsTyped) {
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
        << quillmere.output().toStdString();
    X11Probe::xdotool({"key", "super+shift+t"});
    std::optional<QRect> panel;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (panel = probe.shownWindow(panelTitle)).has_value(); }))
        << quillmere.output().toStdString();
    const QPoint pointer = probe.pointer();
    EXPECT_LT((panel->topLeft() - pointer).manhattanLength(), 100) << "the panel opens beside the pointer";

    X11Probe::xdotool({"type", "--delay", "30", "abc"});
    X11Probe::xdotool({"key", "Return"});
    X11Probe::waitFor([] { return false; }, 700);
    EXPECT_TRUE(probe.shownWindow(panelTitle)) << "an invalid duration keeps the panel open";
    // Typing hid the items beside the pointer; moving the pointer brings them back.
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }));
    EXPECT_FALSE(showsRunningTimer()) << "and starts nothing";

    X11Probe::xdotool({"key", "ctrl+a", "BackSpace"});
    X11Probe::xdotool({"type", "--delay", "30", "25m"});
    X11Probe::xdotool({"key", "Return"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); }));
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 5000));
}
