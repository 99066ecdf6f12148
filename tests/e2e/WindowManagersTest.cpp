#include "e2e/E2eFixture.h"
#include "e2e/RunningTimerPixels.h"
#include "e2e/TestWindow.h"

#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// A window's size as X shows it and as the program lays it out (through the screen reader, whose sizes are
// in the program's own units), with the size limits it gave the window manager.
struct Extent {
    QSize shown;
    QSize laidOut;
    std::optional<X11Probe::SizeLimits> limits;
};

std::string describe(const std::optional<Extent>& extent) {
    if (!extent) return "no window";
    const auto text = [](QSize size) {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
    };
    std::string said = "shown " + text(extent->shown) + ", laid out " + text(extent->laidOut);
    if (extent->limits)
        said += ", hints " + text(extent->limits->minimum) + " to " + text(extent->limits->maximum);
    return said;
}

// X shows the window at the size the program lays it out to, in the monitor's pixels, and that size lies
// within the limits the window manager was given. At a scale of a fraction Qt rounds the window's pixels and
// its limits apart, by a pixel either way.
bool matches(const Extent& extent, double scale) {
    const int slack = scale == 1 ? 0 : 1;
    const QSize expected = (QSizeF(extent.laidOut) * scale).toSize();
    const QSize off = extent.shown - expected;
    if (std::abs(off.width()) > slack || std::abs(off.height()) > slack) return false;
    if (!extent.limits) return true;
    const QSize least = extent.limits->minimum - QSize(slack, slack);
    const QSize most = extent.limits->maximum + QSize(slack, slack);
    return extent.shown.width() >= least.width() && extent.shown.height() >= least.height() &&
           (extent.limits->maximum.isEmpty() ||
            (extent.shown.width() <= most.width() && extent.shown.height() <= most.height()));
}

// The windows of ours the tray menu opens, by the rows up from its bottom (Quit is 1).
struct TrayWindow {
    QString title;
    int row;
};
const TrayWindow trayWindows[] = {
    {"About Quillmere", 2}, {"Quillmere", 3}, {"Send Feedback", 4}, {settingsTitle, 5}};

// Under a window manager (none for "none") on the test's own screen, with the tray first: fluxbox has a
// tray of its own, which takes the icons unless one is there already.
class UnderWindowManager : public E2eFixture {
protected:
    UnderWindowManager(QString manager, QSize screen)
        : E2eFixture(Needs::accessibility,
                     {"-screen", "0", QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())})
        , manager(std::move(manager)) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        if (manager != "none" && QStandardPaths::findExecutable(manager).isEmpty())
            GTEST_SKIP() << manager.toStdString() << " is not installed (scripts/install-deps)";
        for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
            env.unset(name);
        ASSERT_TRUE(trayHost.start(probe));
        if (manager != "none") ASSERT_TRUE(startWindowManager(manager, managerArguments));
    }

    std::optional<Extent> extentOf(const QString& title) const {
        const auto shown = probe.shownWindow(title);
        // The program itself carries the update answer's title: the window is the element of a window's role.
        std::optional<AccessibleNode> window;
        for (const char* role : {"frame", "dialog", "alert"})
            if (!window) window = programNode(role, title);
        if (!shown || !window) return std::nullopt;
        return Extent{shown->size(), window->extents().size(), probe.sizeLimits(title)};
    }
    // Waits until the window of that title shows what it lays out, at that scale; at either monitor's scale
    // when none is given (a window that straddles them takes the scale of the one Qt chooses).
    ::testing::AssertionResult showsWhatItLaysOut(const QString& title,
                                                  std::optional<double> scale = std::nullopt) const {
        std::optional<Extent> extent;
        const auto shows = [&] {
            if (!(extent = extentOf(title))) return false;
            return scale ? matches(*extent, *scale) : matches(*extent, 1) || matches(*extent, 1.5);
        };
        if (X11Probe::waitFor(shows, 10000)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title.toStdString() << ": " << describe(extent);
    }
    bool openFromTray(const TrayWindow& window) const { return chooseFromTrayMenu(window.row, window.title); }
    void close(const QString& title) const {
        ASSERT_TRUE(probe.closeWindow(title)) << title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(title); }, 5000))
            << title.toStdString();
    }

    const QString manager;
    // The window manager's own when empty.
    QStringList managerArguments;
};

// 1920x1080 at 100 % beside a laptop's 1366x768 at 150 %, its top edges in line; on a fresh profile that
// finished setup and, by the test's permissions file, is granted nothing, so the permissions panel comes up.
// Xvfb has one output, which the left monitor takes.
class MixedScalePair : public UnderWindowManager, public ::testing::WithParamInterface<const char*> {
protected:
    MixedScalePair()
        : UnderWindowManager(GetParam(), {1920 + 1366, 1080}) {}
    void SetUp() override {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(xrandr({"--setmonitor", "Left", "1920/508x1080/286+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Right", "1366/361x768/203+1920+0", "none"}));
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=1.5");
        QFile permissions(env.root() + "/permissions");
        ASSERT_TRUE(permissions.open(QIODevice::WriteOnly) && permissions.write("denied") > 0);
        env.set("QUILLMERE_TEST_PERMISSIONS_FILE", permissions.fileName().toUtf8());
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    void moveTo(const QString& title, QPoint to) const { ASSERT_TRUE(X11Probe::moveShownWindow(title, to)); }

    const QRect left{0, 0, 1920, 1080};
    const QRect right{1920, 0, 1366, 768};
};

} // namespace

// The permissions panel is shown at the size it lays itself out to on either monitor (moved across by the
// window manager), and so is each window the tray menu opens: none is grown past what it shows (fluxbox made
// the panel 65535 pixels square, whose invisible frame took the clicks on the other monitor).
TEST_P(MixedScalePair, EachWindowShowsTheSizeItsHintsAndLayoutSay) {
    const QString panel = QStringLiteral("Quillmere Permissions");
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(panel).has_value(); }, 10000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(showsWhatItLaysOut(panel));
    std::optional<QRect> frame;
    EXPECT_TRUE(X11Probe::waitFor([&] {
        frame = probe.framedWindow(panel);
        return frame && (left.contains(*frame) || right.contains(*frame));
    })) << "wholly on a monitor, not "
        << (frame ? frame->width() : 0) << "x" << (frame ? frame->height() : 0);
    for (const QPoint to : {QPoint(2000, 100), QPoint(300, 100)}) {
        ASSERT_NO_FATAL_FAILURE(moveTo(panel, to));
        ASSERT_TRUE(X11Probe::waitFor([&] {
            const auto shown = probe.shownWindow(panel);
            return shown && right.contains(shown->center()) == right.contains(to);
        })) << to.x();
        EXPECT_TRUE(showsWhatItLaysOut(panel, right.contains(to) ? 1.5 : 1)) << "moved to " << to.x();
    }

    for (const TrayWindow& window : trayWindows) {
        ASSERT_TRUE(openFromTray(window)) << window.title.toStdString();
        EXPECT_TRUE(showsWhatItLaysOut(window.title));
        ASSERT_NO_FATAL_FAILURE(close(window.title));
    }
}

// Not under xfwm4, which takes the monitors from their outputs and knows only the left one here.
INSTANTIATE_TEST_SUITE_P(WindowManagers, MixedScalePair, ::testing::Values("openbox", "fluxbox", "icewm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

namespace {

// A tiling window manager tiles a window unless it floats it: i3 floats a dialog, or a window of one fixed
// size.
class TilingWindowManager : public UnderWindowManager, public ::testing::WithParamInterface<const char*> {
protected:
    TilingWindowManager()
        : UnderWindowManager(GetParam(), {1440, 900}) {}
};

} // namespace

// Settings lays itself out to the size X shows, whatever pane it shows: i3 tiled it to the screen, which its
// panes are not laid out for, and refused its resizes, leaving copies of its footer in the tile.
TEST_P(TilingWindowManager, SettingsIsShownAtTheSizeItLaysItselfOutTo) {
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(showsWhatItLaysOut(settingsTitle, 1));
    // The Clock pane is wider than General.
    for (const QString pane : {"Clock", "General"}) {
        const std::optional<Extent> before = extentOf(settingsTitle);
        ASSERT_TRUE(before);
        const auto button = control(*window, "push button", pane);
        ASSERT_TRUE(button && button->doAction("Press")) << pane.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] {
            const auto now = extentOf(settingsTitle);
            return now && now->laidOut.width() != before->laidOut.width();
        })) << pane.toStdString()
            << ": " << describe(extentOf(settingsTitle));
        EXPECT_TRUE(showsWhatItLaysOut(settingsTitle, 1)) << "after pressing " << pane.toStdString();
    }
}

// Setup and each window opened over it float at their own size, in front of setup.
TEST_P(TilingWindowManager, EveryWindowFloatsAtItsOwnSize) {
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    ASSERT_TRUE(quillmere.start({"--show-onboarding"}));
    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000));
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(setupTitle).has_value(); }, 10000));
    EXPECT_TRUE(showsWhatItLaysOut(setupTitle, 1));
    for (const TrayWindow& window : trayWindows) {
        ASSERT_TRUE(openFromTray(window)) << window.title.toStdString();
        EXPECT_TRUE(showsWhatItLaysOut(window.title, 1));
        EXPECT_TRUE(X11Probe::waitFor([&] {
            const QStringList stacked = probe.stackedTitles();
            return stacked.lastIndexOf(window.title) > stacked.lastIndexOf(setupTitle);
        })) << window.title.toStdString();
        ASSERT_NO_FATAL_FAILURE(close(window.title));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TilingWindowManager, ::testing::Values("i3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

namespace {

// No window manager at all: the X server gives the keyboard focus to whichever window asks for it.
class NoWindowManager : public UnderWindowManager {
protected:
    NoWindowManager()
        : UnderWindowManager("none", {1440, 900}) {}
};

} // namespace

// A window opened over setup and closed with Escape hands the keyboard focus back to setup, which the X
// server would otherwise give to no window.
TEST_F(NoWindowManager, SetupGetsTheFocusBackWhenAWindowOverItCloses) {
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    ASSERT_TRUE(quillmere.start({"--show-onboarding"}));
    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000));
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.focusedWindowTitle() == setupTitle; }, 10000))
        << probe.focusedWindowTitle().toStdString();
    for (const TrayWindow& window : trayWindows) {
        ASSERT_TRUE(openFromTray(window)) << window.title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.focusedWindowTitle() == window.title; }, 10000))
            << window.title.toStdString() << ": " << probe.focusedWindowTitle().toStdString();
        X11Probe::xdotool({"key", "Escape"});
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(window.title); }, 5000))
            << window.title.toStdString();
        EXPECT_TRUE(X11Probe::waitFor([&] { return probe.focusedWindowTitle() == setupTitle; }, 5000))
            << "after " << window.title.toStdString() << ": '" << probe.focusedWindowTitle().toStdString()
            << "'";
    }
}

namespace {

// How the user opened the duration panel.
enum class Opened { byHotKey, fromTray };
using PanelOpening = std::tuple<const char*, Opened>;

// The timers turned on with their hot key, the program showing its icon in the tray, and a window of the
// test's own, say a terminal, that holds the keys as the window manager's active one.
class TimerPanelClickedAway : public UnderWindowManager, public ::testing::WithParamInterface<PanelOpening> {
protected:
    TimerPanelClickedAway()
        : UnderWindowManager(std::get<0>(GetParam()), {1440, 900}) {}
    void SetUp() override {
        UnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        turnOnTimers();
        Settings settings = StoredSettings::itemsWithClock();
        // Super+Shift+T opens the duration panel.
        settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
        ASSERT_TRUE(stored.write(settings));
        ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
        ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
            << quillmere.output().toStdString();
        ASSERT_TRUE(terminal.ok());
        ASSERT_TRUE(X11Probe::waitFor(
            [&] {
                if (manager == "none")
                    X11Probe::xdotool({"search", "--name", "^Terminal$", "windowfocus"});
                else
                    probe.activate("Terminal");
                return probe.hasInputFocus("Terminal");
            },
            5000))
            << focus();
    }

    // Opens the panel as the case says, with the pointer clear of the terminal; succeeds once it holds the
    // keys.
    ::testing::AssertionResult openPanel() const {
        X11Probe::xdotool({"mousemove", "900", "600"});
        const auto shows = [&] { return probe.shownWindow(panelTitle).has_value(); };
        if (std::get<1>(GetParam()) == Opened::byHotKey) {
            X11Probe::xdotool({"key", "super+shift+t"});
        } else {
            // Hide, Clear, Center, Timers; into the submenu, past its five presets to Custom….
            const QStringList keys{"Down", "Down", "Down", "Down", "Right", "Down",
                                   "Down", "Down", "Down", "Down", "Return"};
            TrayHost::chooseUntil(probe, keys, shows);
        }
        if (!X11Probe::waitFor(shows)) return ::testing::AssertionFailure() << "no panel, " << focus();
        if (!X11Probe::waitFor([&] { return probe.hasInputFocus(panelTitle); }))
            return ::testing::AssertionFailure() << "the panel shows without the keys, " << focus();
        return ::testing::AssertionSuccess();
    }
    // Clicks there with the left button once the pointer is there.
    bool clickAt(QPoint at) const {
        X11Probe::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        return X11Probe::waitFor([&] { return probe.pointer() == at; }) && X11Probe::xdotool({"click", "1"});
    }
    std::string focus() const { return "focus on '" + probe.focusedWindowTitle().toStdString() + "'"; }
    // Clicks there and types the line with Return: it reaches the window.
    ::testing::AssertionResult clickingThereTypesInto(QPoint at, TestWindow& window,
                                                      const QString& line) const {
        const QString before = window.typed();
        if (!clickAt(at)) return ::testing::AssertionFailure() << "no click";
        X11Probe::xdotool({"type", "--delay", "30", line});
        X11Probe::xdotool({"key", "Return"});
        if (X11Probe::waitFor([&] { return window.typed() == before + line + "\n"; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "typed '" << window.typed().toStdString() << "', " << focus();
    }

    const QString panelTitle = QStringLiteral("Quillmere Timer");
    TestWindow terminal{"terminal", "Terminal"};
};

// The same, opened by the hot key, with another window beside the terminal.
class TimerPanelLeftForAnother : public TimerPanelClickedAway {
protected:
    void SetUp() override {
        TimerPanelClickedAway::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(X11Probe::waitFor(
            [&] {
                X11Probe::xdotool(
                    {"search", "--onlyvisible", "--name", "^Other$", "windowmove", "700", "100"});
                const auto window = probe.shownWindow("Other");
                return window && window->left() >= 600;
            },
            5000));
    }
    // The panel's field as a screen reader reads it; none once the panel has closed.
    std::optional<QString> fieldText() const {
        const std::optional<AccessibleNode> shown = programNode("frame", panelTitle);
        const std::optional<AccessibleNode> field =
            shown ? control(*shown, "text", "Timer duration") : std::nullopt;
        return field ? std::optional(field->text()) : std::nullopt;
    }

    TestWindow other{"other", "Other"};
};

std::string nameOfOpening(const ::testing::TestParamInfo<PanelOpening>& info) {
    const auto [manager, opened] = info.param;
    return std::string(manager) + (opened == Opened::byHotKey ? "ByHotKey" : "FromTray");
}

} // namespace

// The user changes their mind and clicks back into the window they were typing in: the click and every key
// typed after it reach that window, none the panel, which stays open with its field empty; no window manager
// gives the keys to the window it counts as active already. A click back into the panel takes them again,
// and a duration typed there starts a timer.
TEST_P(TimerPanelClickedAway, AClickIntoTheActiveWindowGivesItTheKeys) {
    ASSERT_TRUE(openPanel()) << quillmere.output().toStdString();
    const std::optional<QRect> panel = probe.settledWindow(panelTitle);
    const std::optional<QRect> window = probe.shownWindow("Terminal");
    ASSERT_TRUE(panel && window);
    // Near its top left corner: a tiling window manager spreads it under the panel.
    const QPoint into = window->topLeft() + QPoint(20, 20);
    ASSERT_FALSE(panel->contains(into));
    const int pressesBefore = terminal.presses();
    ASSERT_TRUE(clickAt(into));
    X11Probe::xdotool({"type", "--delay", "30", "echo hi"});
    X11Probe::xdotool({"key", "Return"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return terminal.typed() == "echo hi\n"; }))
        << "typed '" << terminal.typed().toStdString() << "', " << focus();
    EXPECT_GT(terminal.presses(), pressesBefore) << "the click reaches the window";
    const std::optional<AccessibleNode> shown = programNode("frame", panelTitle);
    ASSERT_TRUE(shown) << "the panel stays open";
    const std::optional<AccessibleNode> field = control(*shown, "text", "Timer duration");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text().toStdString(), "");

    ASSERT_TRUE(clickAt(panel->center()));
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(panelTitle); })) << focus();
    X11Probe::xdotool({"type", "--delay", "30", "4m"});
    X11Probe::xdotool({"key", "Return"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); })) << focus();
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus("Terminal"); })) << focus();
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto items = itemsWindow();
        return items && RunningTimerPixels::shownIn(probe.grab(*items));
    })) << "a timer runs";
    EXPECT_EQ(terminal.typed().toStdString(), "echo hi\n") << "nothing more reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelClickedAway,
                         ::testing::Combine(::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3",
                                                              "none"),
                                            ::testing::Values(Opened::byHotKey, Opened::fromTray)),
                         nameOfOpening);

// A click on another window gives it the keys as well, and a click on the desktop gives them to the window
// the window manager names active, here the one clicked last (without a window manager, the one that had them
// before the panel took them back): no key typed after either click reaches the panel, which stays open.
TEST_P(TimerPanelLeftForAnother, AClickOnAnotherWindowOrTheDesktopTakesTheKeysOffThePanel) {
    ASSERT_TRUE(openPanel()) << quillmere.output().toStdString();
    const std::optional<QRect> panel = probe.settledWindow(panelTitle);
    const std::optional<QRect> window = probe.shownWindow("Other");
    ASSERT_TRUE(panel && window);
    // i3 tiles every window, so no desktop shows.
    const std::optional<QPoint> desktop = manager == "i3" ? std::nullopt : std::optional(QPoint(1200, 500));
    for (const auto& [into, line] :
         {std::pair(std::optional(window->topLeft() + QPoint(20, 20)), "ls"), std::pair(desktop, "pwd")}) {
        if (!into) continue;
        ASSERT_FALSE(panel->contains(*into));
        const QString before = other.typed();
        ASSERT_TRUE(clickAt(*into));
        X11Probe::xdotool({"type", "--delay", "30", line});
        X11Probe::xdotool({"key", "Return"});
        const QString expected = before + line + "\n";
        EXPECT_TRUE(X11Probe::waitFor([&] { return other.typed() == expected; }))
            << line << ": typed '" << other.typed().toStdString() << "', " << focus();
        EXPECT_EQ(fieldText(), QString()) << line;
        ASSERT_TRUE(clickAt(panel->center()));
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(panelTitle); }))
            << line << ": " << focus();
    }
    X11Probe::xdotool({"key", "Escape"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); })) << focus();
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus("Other"); })) << focus();
    EXPECT_EQ(terminal.typed().toStdString(), "") << "nothing reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelLeftForAnother,
                         ::testing::Combine(::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3",
                                                              "none"),
                                            ::testing::Values(Opened::byHotKey)),
                         nameOfOpening);

namespace {

// The same, opened by the hot key, with the panel let go of in each way there is.
class TimerPanelGone : public TimerPanelClickedAway {};

// How the panel loses the keys, and whether it closes with that.
struct Parting {
    const char* how;
    QStringList xdotool;
    bool closes;
};

} // namespace

// The panel's hold on the clicks ends with its hold on the keys, however that ends: closed with Escape,
// destroyed by another program (which counts as closed: the items beside the pointer come back), or left
// open while another program gives the keys elsewhere. A click and keys after it then reach the terminal.
TEST_P(TimerPanelGone, NoHoldOnTheClicksOutlivesThePanelsKeys) {
    const QString panel = "^" + panelTitle + "$";
    const Parting partings[] = {
        {"Escape", {"key", "Escape"}, true},
        {"windowclose", {"search", "--onlyvisible", "--name", panel, "windowclose"}, true},
        {"windowfocus", {"search", "--name", "^Terminal$", "windowfocus"}, false},
    };
    for (const Parting& parting : partings) {
        ASSERT_TRUE(openPanel()) << parting.how << "\n" << quillmere.output().toStdString();
        ASSERT_FALSE(probe.rootButtonFree())
            << parting.how << ": the clicks are held while the panel has the keys";
        // A panel gone mid-call is as good as one the call closed.
        ASSERT_TRUE(X11Probe::waitFor([&] {
            return X11Probe::xdotool(parting.xdotool) || (parting.closes && !probe.shownWindow(panelTitle));
        })) << parting.how;
        EXPECT_TRUE(X11Probe::waitFor([&] { return probe.rootButtonFree(); })) << parting.how;
        if (parting.closes) {
            EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); })) << parting.how;
            X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
            EXPECT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); })) << parting.how;
        }
        const std::optional<QRect> window = probe.shownWindow("Terminal");
        ASSERT_TRUE(window);
        EXPECT_TRUE(clickingThereTypesInto(window->topLeft() + QPoint(20, 20), terminal, "ls"))
            << parting.how;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelGone,
                         ::testing::Combine(::testing::Values("openbox"),
                                            ::testing::Values(Opened::byHotKey)),
                         nameOfOpening);

namespace {

// The same, while another program holds Super with the left button on the root, as a mouse binding does.
class TimerPanelBesideAHeldButton : public TimerPanelClickedAway {
protected:
    void SetUp() override {
        TimerPanelClickedAway::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(probe.grabSuperButton());
    }
};

} // namespace

// Only that combination is left to the other program: a plain click back into the terminal still gives it the
// keys.
TEST_P(TimerPanelBesideAHeldButton, AClickBackIntoTheTerminalGivesItTheKeys) {
    ASSERT_TRUE(openPanel()) << quillmere.output().toStdString();
    const std::optional<QRect> window = probe.shownWindow("Terminal");
    ASSERT_TRUE(window);
    EXPECT_TRUE(clickingThereTypesInto(window->topLeft() + QPoint(20, 20), terminal, "echo hi"));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelBesideAHeldButton,
                         ::testing::Combine(::testing::Values("fluxbox", "none"),
                                            ::testing::Values(Opened::byHotKey)),
                         nameOfOpening);

namespace {

// The same under i3 with its bar, a dock window, along the screen's bottom edge.
class TimerPanelAboveTheBar : public TimerPanelClickedAway {
protected:
    TimerPanelAboveTheBar() {
        QFile base(QUILLMERE_SOURCE_DIR "/scripts/i3-test-config");
        QFile config(env.root() + "/i3-config");
        if (base.open(QIODevice::ReadOnly) && config.open(QIODevice::WriteOnly))
            config.write(base.readAll() + "bar {\n  tray_output none\n  workspace_buttons no\n}\n");
        managerArguments = {"-c", config.fileName()};
    }
};

} // namespace

// No window manager gives a dock the keys: a click on the bar leaves them with the window the window manager
// names active, the terminal.
TEST_P(TimerPanelAboveTheBar, AClickOnTheBarGivesTheKeysToTheActiveWindow) {
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindowsOfClass("i3bar").isEmpty(); }, 5000));
    ASSERT_TRUE(openPanel()) << quillmere.output().toStdString();
    EXPECT_TRUE(clickingThereTypesInto({720, 897}, terminal, "echo hi"));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelAboveTheBar,
                         ::testing::Combine(::testing::Values("i3"), ::testing::Values(Opened::byHotKey)),
                         nameOfOpening);

namespace {

// The same, the program's GUI thread held up once the panel has the keys, until the test lets it go.
class TimerPanelOfAStalledProgram : public TimerPanelLeftForAnother {
protected:
    TimerPanelOfAStalledProgram() {
        env.set("QUILLMERE_TEST_STALL_FILE", QFile::encodeName(stall.fileName()));
    }
    void TearDown() override {
        stall.remove();
        TimerPanelLeftForAnother::TearDown();
    }
    QFile stall{env.root() + "/stall"};
};

} // namespace

// A busy GUI thread holds no click elsewhere: the window clicked takes the keys while it is still held.
TEST_P(TimerPanelOfAStalledProgram, AClickOnAnotherWindowTakesTheKeysWhileTheProgramIsBusy) {
    ASSERT_TRUE(stall.open(QIODevice::WriteOnly));
    stall.close();
    ASSERT_TRUE(openPanel()) << quillmere.output().toStdString();
    ASSERT_TRUE(X11Probe::waitFor([&] { return stall.size() > 0; })) << "the GUI thread never stalled";
    const std::optional<QRect> window = probe.shownWindow("Other");
    ASSERT_TRUE(window);
    EXPECT_TRUE(clickingThereTypesInto(window->topLeft() + QPoint(20, 20), other, "ls"));
    EXPECT_TRUE(stall.exists()) << "the GUI thread was let go of only now";
    stall.remove();
    EXPECT_EQ(fieldText(), QString()) << "nothing reached the panel";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelOfAStalledProgram,
                         ::testing::Combine(::testing::Values("openbox", "none"),
                                            ::testing::Values(Opened::byHotKey)),
                         nameOfOpening);

namespace {

// The same, with the whole program stopped between a click and its answer.
class TimerPanelOfAStoppedProgram : public TimerPanelLeftForAnother {};

} // namespace

// Keys typed before a click on another window is answered wait in the X server with the click, and reach that
// window once it is answered, none the panel: the keyboard moves only after the click has gone on, and is
// held until then.
TEST_P(TimerPanelOfAStoppedProgram, KeysTypedBeforeAClickIsAnsweredReachTheWindowClicked) {
    ASSERT_TRUE(openPanel()) << quillmere.output().toStdString();
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.rootButtonFree(); })) << "the clicks are not held";
    const std::optional<QRect> window = probe.shownWindow("Other");
    ASSERT_TRUE(window);
    const QPoint into = window->topLeft() + QPoint(20, 20);
    X11Probe::xdotool({"mousemove", QString::number(into.x()), QString::number(into.y())});
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == into; }));
    const auto pid = pid_t(quillmere.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    X11Probe::xdotool({"click", "1"});
    X11Probe::xdotool({"type", "--delay", "30", "ls"});
    X11Probe::xdotool({"key", "Return"});
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(X11Probe::waitFor([&] { return other.typed() == "ls\n"; }))
        << "typed '" << other.typed().toStdString() << "', " << focus();
    EXPECT_EQ(fieldText(), QString()) << "nothing reached the panel";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelOfAStoppedProgram,
                         ::testing::Combine(::testing::Values("openbox", "none"),
                                            ::testing::Values(Opened::byHotKey)),
                         nameOfOpening);
