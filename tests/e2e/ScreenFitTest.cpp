#include "e2e/E2eFixture.h"
#include "e2e/RunningTimerPixels.h"
#include "e2e/TestWindow.h"
#include "platform/common/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

namespace {

// A desktop of the test's own X screen under openbox; the program's windows must lie wholly within the
// monitor (in X pixels) that a test names. The screen is Xvfb's, or one of Xorg's with real outputs.
class FittingWindows : public E2eFixture {
protected:
    FittingWindows(QSize size, QRect monitor, bool withOutputs = false)
        : E2eFixture(Needs::accessibility,
                     withOutputs
                         ? QStringList{}
                         : QStringList{"-screen", "0",
                                       QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())},
                     withOutputs ? size : QSize())
        , monitor(monitor) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        env.unset("XCURSOR_SIZE");
        for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
            env.unset(name);
    }

    // A new mode of that size at 60 Hz, with short blanking.
    static QStringList modeLine(const QString& name, QSize size) {
        const int width = size.width(), height = size.height();
        const QString clock = QString::number((width + 160) * (height + 30) * 60 / 1e6, 'f', 2);
        QStringList line{"--newmode", name, clock};
        for (const int x :
             {width, width + 48, width + 80, width + 160, height, height + 3, height + 9, height + 30})
            line << QString::number(x);
        return line << "+hsync"
                    << "-vsync";
    }

    // Xorg's first outputs (DUMMY0 on) show the monitors' sizes and places. The driver reports an output
    // connected only once the outputs are probed after it has a mode, and GTK leaves out a monitor whose
    // output it finds unconnected: the last query probes them.
    static bool turnOnOutputs(const QList<QRect>& monitors) {
        QRect whole;
        QStringList layout;
        for (int i = 0; i < monitors.size(); ++i) {
            const QRect& monitor = monitors[i];
            const QString mode = QStringLiteral("Mode%1").arg(i), output = QStringLiteral("DUMMY%1").arg(i);
            if (!xrandr(modeLine(mode, monitor.size())) || !xrandr({"--addmode", output, mode})) return false;
            whole |= monitor;
            layout << "--output" << output << "--mode" << mode << "--pos"
                   << QStringLiteral("%1x%2").arg(monitor.x()).arg(monitor.y());
        }
        return xrandr(QStringList{"--fb", QStringLiteral("%1x%2").arg(whole.width()).arg(whole.height())} +
                      layout) &&
               xrandr({"--query"});
    }

    // Where an element of the window lies in X pixels. A screen reader's positions are taken relative to
    // the window and scaled to the window's size in X pixels, which holds whatever scale they are in.
    struct Mapping {
        QRect shown;
        QRect reported;
        QRect map(const QRect& element) const {
            const double scale = double(shown.width()) / reported.width();
            const QPointF offset = QPointF(element.topLeft() - reported.topLeft()) * scale;
            return {(shown.topLeft() + offset).toPoint(), (QSizeF(element.size()) * scale).toSize()};
        }
    };
    std::optional<Mapping> mapping(const QString& title, const AccessibleNode& window) const {
        const auto shown = probe.shownWindow(title);
        const QRect reported = window.extents();
        if (!shown || reported.isEmpty()) return std::nullopt;
        return Mapping{*shown, reported};
    }

    // Waits until the window of that title, its frame included, lies wholly on the screen, and each named
    // element (of any role) of it wholly in the window; says what was found last when that never holds.
    ::testing::AssertionResult fitsWithin(const QString& title, const QStringList& names) const {
        QString found;
        const bool fits = X11Probe::waitFor(
            [&] {
                const auto frame = probe.framedWindow(title);
                const auto window = programNode("", title);
                const auto map = window ? mapping(title, *window) : std::nullopt;
                if (!frame || !map) {
                    found = "no window";
                    return false;
                }
                found = QStringLiteral("frame %1,%2 %3x%4")
                            .arg(frame->x())
                            .arg(frame->y())
                            .arg(frame->width())
                            .arg(frame->height());
                if (!monitor.contains(*frame)) return false;
                for (const QString& name : names) {
                    const auto node = window->find({}, name);
                    if (!node || !node->hasState("showing")) {
                        found += "; " + name + " not showing";
                        return false;
                    }
                    const QRect at = map->map(node->extents());
                    if (!map->shown.adjusted(-1, -1, 1, 1).contains(at)) {
                        found += QStringLiteral("; %1 at %2,%3").arg(name).arg(at.x()).arg(at.y());
                        return false;
                    }
                }
                return true;
            },
            10000);
        if (fits) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title.toStdString() << ": " << found.toStdString();
    }

    // Clicks the push button of that name in the window with the mouse, once the window stands still.
    bool click(const QString& title, const QString& name) const {
        if (!probe.settledWindow(title)) return false;
        QPoint at;
        // A step just shown may not be laid out or told to a screen reader yet.
        const bool found = X11Probe::waitFor([&] {
            const auto window = programNode("", title);
            const auto map = window ? mapping(title, *window) : std::nullopt;
            const auto button = window ? window->find("push button", name) : std::nullopt;
            if (!button || !map) return false;
            at = map->map(button->extents()).center();
            return true;
        });
        return found && X11Probe::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) &&
               X11Probe::xdotool({"click", "1"});
    }

    // Waits until the named elements of the window lie that many units clear of its left edge and wholly
    // left of its scroll bar (where it scrolls) or of its right edge; says what was found last when that
    // never holds.
    ::testing::AssertionResult clearOfTheEdges(const AccessibleNode& window, const QStringList& names,
                                               int inset) const {
        QList<AccessibleNode> nodes;
        for (const QString& name : names) {
            const auto node = window.find({}, name);
            if (!node) return ::testing::AssertionFailure() << "no " << name.toStdString();
            nodes << *node;
        }
        QString found;
        const bool clear = X11Probe::waitFor(
            [&] {
                const QRect frame = window.extents();
                int edge = frame.right() + 1;
                for (const AccessibleNode& node : window.descendants())
                    if (node.role() == "scroll bar" && node.hasState("showing")) edge = node.extents().left();
                found =
                    QStringLiteral("window %1-%2, room to %3").arg(frame.left()).arg(frame.right()).arg(edge);
                bool inside = true;
                for (qsizetype i = 0; i < nodes.size(); ++i) {
                    const QRect at = nodes[i].extents();
                    found +=
                        QStringLiteral(", %1 %2-%3").arg(names[i].left(12)).arg(at.left()).arg(at.right());
                    inside = inside && at.left() >= frame.left() + inset && at.right() <= edge - inset;
                }
                return inside;
            },
            15000);
        if (clear) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << found.toStdString();
    }
    // The settings window's Design pane, neither scrolled sideways nor under the bar.
    ::testing::AssertionResult designPaneClear(const AccessibleNode& window) const {
        // The pane's narrowest side margin is 6 units; a unit of rounding is allowed at 150 %.
        return clearOfTheEdges(
            window,
            {"Drag the container in the preview to set the default position for icons and clock.", "Preview"},
            5);
    }
    // Setup's Layout step and its preview, which reach to the scroll bar.
    ::testing::AssertionResult layoutStepClear() const {
        const auto window = programNode("", setupTitle);
        if (!window) return ::testing::AssertionFailure() << "no setup";
        return clearOfTheEdges(*window,
                               {"Drag the container around the mouse pointer below to set the default "
                                "position for items when they appear.",
                                "Preview"},
                               1);
    }

    // Clicks the button that leaves setup's step of that title. A click the window was not yet taking on a
    // busy machine is given again, as a user would; one that took leaves the step and is not repeated.
    ::testing::AssertionResult leaveStep(const QString& step, const QString& button) const {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!click(setupTitle, button))
                return ::testing::AssertionFailure() << "no " << button.toStdString();
            if (X11Probe::waitFor([&] { return !shows(step); }, 5000)) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << button.toStdString() << " never left " << step.toStdString();
    }

    // The step of that title is on (How It Works names its tabs as radio buttons).
    bool shows(const QString& title) const {
        const auto window = programNode("", setupTitle);
        if (!window) return false;
        if (window->find("label", title)) return true;
        const auto tab = window->find("radio button", title);
        return tab && tab->hasState("checked");
    }

    // Whether the element is a list that scrolls its rows by itself, its last row lying below it: a screen
    // reader is told of the rows of a list, not of its scroll bar.
    static bool scrollsItsRows(const AccessibleNode& node) {
        if (node.role() != "list" || node.childCount() == 0) return false;
        const auto last = node.child(node.childCount() - 1);
        return last && last->extents().bottom() > node.extents().bottom();
    }

    // Waits until setup shows at most one scroll bar (or list scrolling its rows), and none beside the step's
    // heading of that title (a How It Works tab is below its heading) unless the heading may scroll with the
    // step; says what was found last when that never holds.
    ::testing::AssertionResult scrollsOnlyBelow(const QString& title, bool headingStays = true) const {
        QString found;
        const bool one = X11Probe::waitFor([&] {
            const auto window = programNode("", setupTitle);
            if (!window) return false;
            const auto heading = window->find("label", title);
            QList<QRect> bars;
            for (const AccessibleNode& node : window->descendants())
                if (node.hasState("showing") && (node.role() == "scroll bar" || scrollsItsRows(node)))
                    bars << node.extents();
            found = QStringLiteral("%1 scroll bars").arg(bars.size());
            for (const QRect& bar : bars)
                found += QStringLiteral(", one from %1 to %2").arg(bar.top()).arg(bar.bottom());
            if (heading) found += QStringLiteral(", heading to %1").arg(heading->extents().bottom());
            return bars.size() <= 1 && std::all_of(bars.begin(), bars.end(), [&](const QRect& bar) {
                       return !headingStays || !heading || bar.top() > heading->extents().bottom();
                   });
        });
        if (one) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title.toStdString() << ": " << found.toStdString();
    }

    static bool write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QRect monitor;
};

// A laptop's screen: its size in X pixels and the desktop's scale (Xft.dpi), and how many applications
// are installed besides the system's.
struct Screen {
    const char* name;
    QSize size;
    int dpi;
    int installedApps = 0;
};

// ctest lists each screen by its name rather than by the bytes of the value.
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

// One screen of the table, on a fresh profile with a tray.
class ScreenFit : public FittingWindows, public ::testing::WithParamInterface<Screen> {
protected:
    ScreenFit()
        : FittingWindows(GetParam().size, {QPoint(0, 0), GetParam().size}) {}
    void SetUp() override {
        FittingWindows::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(X11Probe::setResources(QByteArray("Xft.dpi: ") + QByteArray::number(GetParam().dpi)));
        ASSERT_TRUE(QDir().mkpath(env.dataHome() + "/applications"));
        for (int app = 1; app <= GetParam().installedApps; ++app)
            ASSERT_TRUE(
                write(env.dataHome() + QStringLiteral("/applications/org.example.App%1.desktop").arg(app),
                      "[Desktop Entry]\nType=Application\nExec=true\nName=Application " +
                          QByteArray::number(app) + "\n"));
        ASSERT_TRUE(startWindowManager());
    }
};

} // namespace

// Setup walked to its end with the mouse alone, then every settings pane: each step and pane, with its
// title and buttons, lies wholly on the screen, and a step too tall for the window scrolls in one place
// below its heading.
TEST_P(ScreenFit, EveryStepAndPaneLiesWhollyOnTheScreen) {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Welcome!"); }, 15000))
        << quillmere.output().toStdString();
    const QStringList& steps = setupStepTitles;
    // Setup comes back to where it stood before the tall Layout and Transparency steps moved it up.
    int topBeforeTallSteps = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const bool last = i == steps.size() - 1;
        const QString button = last ? "Get Started" : "Next";
        ASSERT_TRUE(X11Probe::waitFor([&] { return shows(steps[i]); }, 10000)) << steps[i].toStdString();
        QStringList names{steps[i], button};
        if (i > 0) names << "Back";
        ASSERT_TRUE(fitsWithin(setupTitle, names)) << steps[i].toStdString();
        EXPECT_TRUE(scrollsOnlyBelow(steps[i]));
        if (steps[i] == "Show the time or date") topBeforeTallSteps = probe.framedWindow(setupTitle)->top();
        if (steps[i] == "Set keyboard shortcuts") {
            EXPECT_TRUE(X11Probe::waitFor([&] {
                return std::abs(probe.framedWindow(setupTitle)->top() - topBeforeTallSteps) <= 2;
            })) << "top "
                << probe.framedWindow(setupTitle)->top() << ", was " << topBeforeTallSteps;
        }
        ASSERT_TRUE(leaveStep(steps[i], button));
    }
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(setupTitle); }, 5000));

    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000));
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    for (const QString pane : {"General", "Apps", "Design", "Clock", "Timers", "System"}) {
        const auto button = window->find("push button", pane);
        // Timers is there only while its feature is on.
        if (!button && pane == "Timers") continue;
        ASSERT_TRUE(button && button->doAction("Press")) << pane.toStdString();
        EXPECT_TRUE(fitsWithin(settingsTitle, {pane, "Send Feedback…", "Check for Updates…"}))
            << pane.toStdString();
    }
}

// After General -> Design the pane lies clear of the window's left edge and wholly left of its scroll bar
// (on the screens too short for it) or of the window's right edge, neither scrolled sideways nor under the
// bar, also when the window is opened again.
TEST_P(ScreenFit, AfterGeneralTheDesignPaneLiesBetweenTheLeftEdgeAndItsScrollBar) {
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    startWithTrayIcon();
    for (const int opening : {1, 2}) {
        const std::optional<AccessibleNode> window = openSettingsWindow();
        ASSERT_TRUE(window) << opening << quillmere.output().toStdString();
        for (const char* pane : {"General", "Design"}) {
            const auto button = control(*window, "push button", QString::fromUtf8(pane));
            ASSERT_TRUE(button && button->doAction("Press")) << pane;
        }
        EXPECT_TRUE(designPaneClear(*window)) << opening;
        ASSERT_TRUE(probe.closeWindow(settingsTitle));
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(settingsTitle); }));
    }
}

// Each pane has its own height, also after the tall Design pane, and every pane stands around the centre
// the window opened at.
TEST_P(ScreenFit, EachPaneTakesItsOwnHeightAroundOneCentre) {
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    startWithTrayIcon();
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    std::optional<double> centre;
    QHash<QString, int> heights;
    for (const QString pane :
         {"General", "Apps", "Clock", "System", "Design", "System", "Clock", "Apps", "General"}) {
        ASSERT_TRUE(control(*window, "push button", pane)->doAction("Press")) << pane.toStdString();
        // A pane that scrolls widens the window by its scroll bar.
        const int width = pane == "General" ? 484 : 584;
        std::optional<QRect> shown, previous;
        QElapsedTimer unchanged;
        // The pane's size once the window has kept it for longer than a resize takes (which may not have
        // begun at the first look).
        ASSERT_TRUE(X11Probe::waitFor([&] {
            previous = std::exchange(shown, probe.shownWindow(settingsTitle));
            if (!shown || shown != previous || !unchanged.isValid()) unchanged.start();
            return shown && shown->width() * 96 >= width * GetParam().dpi && unchanged.elapsed() > 1000;
        })) << pane.toStdString();
        const auto frame = probe.framedWindow(settingsTitle);
        EXPECT_TRUE(frame && monitor.contains(*frame)) << pane.toStdString();
        const double middle = shown->x() + shown->width() / 2.0;
        EXPECT_NEAR(middle, centre.value_or(middle), 1.0) << pane.toStdString();
        centre = centre.value_or(middle);
        const int height = heights.value(pane, shown->height());
        EXPECT_EQ(shown->height(), height) << pane.toStdString() << " after the others";
        heights.insert(pane, height);
    }
}

INSTANTIATE_TEST_SUITE_P(Laptops, ScreenFit,
                         ::testing::Values(Screen{"1366x768at100", {1366, 768}, 96},
                                           Screen{"1366x768at150", {1366, 768}, 144},
                                           Screen{"1920x1080at150", {1920, 1080}, 144},
                                           Screen{"1280x720at100", {1280, 720}, 96},
                                           Screen{"2560x1600at200", {2560, 1600}, 192}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

// The same laptops at the larger scales, where setup is narrower and shorter than it asks.
using LargeScale = ScreenFit;

// Setup walked to its end with the mouse: each step lies on the screen and shows one scroll bar at most (the
// heading may scroll with a step too tall for the window; a list scrolling its rows counts as one), and the
// Layout step's caption and preview lie clear of it. With many applications installed, Select Apps' list
// is long.
TEST_P(LargeScale, EveryStepShowsOneScrollBarAtMostAndTheLayoutStepLiesClearOfIt) {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    for (qsizetype i = 0; i < setupStepTitles.size(); ++i) {
        const QString& step = setupStepTitles[i];
        const QString button = i == setupStepTitles.size() - 1 ? "Get Started" : "Next";
        ASSERT_TRUE(X11Probe::waitFor([&] { return shows(step); }, 15000))
            << step.toStdString() << quillmere.output().toStdString();
        ASSERT_TRUE(fitsWithin(setupTitle, {step, button})) << step.toStdString();
        EXPECT_TRUE(scrollsOnlyBelow(step, false));
        if (step == "Set your layout") EXPECT_TRUE(layoutStepClear());
        if (button == "Next") ASSERT_TRUE(leaveStep(step, button));
    }
}

INSTANTIATE_TEST_SUITE_P(Laptops, LargeScale,
                         ::testing::Values(Screen{"1280x720at200", {1280, 720}, 192},
                                           Screen{"1366x768at175", {1366, 768}, 168},
                                           Screen{"1280x720at200with60apps", {1280, 720}, 192, 60},
                                           Screen{"1366x768at175with60apps", {1366, 768}, 168, 60}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

namespace {

// A laptop's screen under openbox whose theme the user changes while setup shows, as a theme chooser does:
// the theme is named in a configuration file of the test's own, which openbox reads again when asked.
class ThemeChange : public FittingWindows, public ::testing::WithParamInterface<Screen> {
protected:
    ThemeChange()
        : FittingWindows(GetParam().size, {QPoint(0, 0), GetParam().size}) {}
    void SetUp() override {
        FittingWindows::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(X11Probe::setResources(QByteArray("Xft.dpi: ") + QByteArray::number(GetParam().dpi)));
        // A thicker border and a taller title bar than the stock theme's; openbox takes the rest from it.
        const QString theme = env.dataHome() + "/themes/Thick/openbox-3";
        ASSERT_TRUE(QDir().mkpath(theme));
        ASSERT_TRUE(write(theme + "/themerc", "border.width: 10\npadding.width: 16\n"));
        ASSERT_TRUE(takeTheme("Clearlooks"));
        ASSERT_TRUE(startWindowManager("openbox", {"--config-file", configFile()}));
    }

    // Has openbox take that theme and waits until setup's frame is one it accepts.
    bool reframe(const QByteArray& theme, const std::function<bool(QRect)>& accepts) const {
        if (!takeTheme(theme) || QProcess::execute("openbox", {"--reconfigure"}) != 0) return false;
        return X11Probe::waitFor([&] {
            const auto frame = probe.framedWindow(setupTitle);
            return frame && accepts(*frame);
        });
    }
    QString configFile() const { return env.root() + "/openbox-rc.xml"; }
    // The test session's own configuration with that theme.
    bool takeTheme(const QByteArray& name) const {
        QFile stock(QUILLMERE_SOURCE_DIR "/scripts/openbox-test-rc.xml");
        if (!stock.open(QIODevice::ReadOnly)) return false;
        QByteArray config = stock.readAll();
        config.replace("<focus>", "<theme><name>" + name + "</name></theme>\n  <focus>");
        return write(configFile(), config);
    }
};

} // namespace

// Setup stands wholly on the screen as it opens, filling its height at 150 % and near its bottom at 100 %,
// when the window manager draws a thicker frame around it: the frame goes past the screen's edge, and
// setup is moved, or cut, until it lies wholly on the screen again. So also when the thicker frame comes
// back after the thinner one, with setup moved meanwhile into the screen's bottom right corner.
TEST_P(ThemeChange, SetupLiesWhollyOnTheScreenInAThickerFrame) {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    const QStringList names{"Welcome!", "Next"};
    ASSERT_TRUE(fitsWithin(setupTitle, names)) << quillmere.output().toStdString();
    const QRect thin = *probe.framedWindow(setupTitle);
    ASSERT_TRUE(reframe("Thick", [&](QRect frame) { return frame.width() > thin.width(); }));
    ASSERT_TRUE(fitsWithin(setupTitle, names));

    const QRect thick = *probe.framedWindow(setupTitle);
    ASSERT_TRUE(reframe("Clearlooks", [&](QRect frame) { return frame.width() < thick.width(); }));
    const QRect corner = *probe.framedWindow(setupTitle);
    const QPoint to = monitor.bottomRight() - QPoint(corner.width(), corner.height()) + QPoint(1, 1);
    // The window manager places the window itself there, not its frame.
    const QPoint inFrame = probe.shownWindow(setupTitle)->topLeft() - corner.topLeft();
    ASSERT_TRUE(X11Probe::moveShownWindow(setupTitle, to + inFrame));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto frame = probe.framedWindow(setupTitle);
        return frame && frame->topLeft() == to;
    }));
    ASSERT_TRUE(reframe("Thick", [&](QRect frame) { return frame.width() > corner.width(); }));
    EXPECT_TRUE(fitsWithin(setupTitle, names));
}

// Moved by another program just after the thicker frame had it brought back onto the screen, while the
// program is too busy to read the move (stopped for a second), setup stays where it was moved, partly past
// the screen's right edge: its title bar is on the screen, and the move is no window manager's drag.
TEST_P(ThemeChange, AMoveReadLateStays) {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    const QStringList names{"Welcome!", "Next"};
    ASSERT_TRUE(fitsWithin(setupTitle, names));
    const QRect thin = *probe.framedWindow(setupTitle);
    ASSERT_TRUE(reframe("Thick", [&](QRect frame) { return frame.width() > thin.width(); }));
    ASSERT_TRUE(fitsWithin(setupTitle, names));

    const QRect thick = *probe.framedWindow(setupTitle);
    const QPoint to(monitor.right() + 1 - thick.width() * 3 / 4, thick.y());
    const QPoint inFrame = probe.shownWindow(setupTitle)->topLeft() - thick.topLeft();
    const auto elsewhere = [&] {
        const auto frame = probe.framedWindow(setupTitle);
        return !frame || frame->topLeft() != to;
    };
    ASSERT_EQ(::kill(pid_t(quillmere.processId()), SIGSTOP), 0);
    const bool moved = X11Probe::moveShownWindow(setupTitle, to + inFrame) &&
                       X11Probe::waitFor([&] { return !elsewhere(); }) &&
                       X11Probe::staysFalse(elsewhere, 1000);
    ASSERT_EQ(::kill(pid_t(quillmere.processId()), SIGCONT), 0);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(probe.settledWindow(setupTitle));
    const QRect now = *probe.framedWindow(setupTitle);
    EXPECT_TRUE(now.topLeft() == to) << "moved to " << to.x() << "," << to.y() << ", now at " << now.x()
                                     << "," << now.y();
}

INSTANTIATE_TEST_SUITE_P(Laptops, ThemeChange,
                         ::testing::Values(Screen{"1920x1080at150", {1920, 1080}, 144},
                                           Screen{"1366x768at100", {1366, 768}, 96}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

namespace {

// A screen under openbox that shrinks while the program's windows show, as when the resolution is changed:
// unless told otherwise, one of 1920x1080 at 100 % that becomes 1280x720.
class ShrinkingScreen : public FittingWindows {
protected:
    explicit ShrinkingScreen(QSize from = {1920, 1080}, QSize to = {1280, 720}, int dpi = 96)
        : FittingWindows(from, {QPoint(0, 0), from})
        , to(to)
        , dpi(dpi) {}
    void SetUp() override {
        FittingWindows::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(X11Probe::setResources(QByteArray("Xft.dpi: ") + QByteArray::number(dpi)));
        ASSERT_TRUE(startWindowManager());
    }
    void shrink() {
        // Xvfb shrinks its screen, then refuses to fit its single output into it; the size is what counts.
        const QString size = QStringLiteral("%1x%2").arg(to.width()).arg(to.height());
        xrandr({"--fb", size});
        monitor = {QPoint(0, 0), to};
        QProcess info;
        info.start("xdpyinfo", {});
        info.waitForFinished(stretchedDeadline(5000));
        ASSERT_TRUE(info.readAllStandardOutput().contains(("dimensions:    " + size + " pixels").toUtf8()));
    }
    // Walks setup with the mouse to the step of that title.
    void walkSetupTo(const QString& title) {
        ASSERT_TRUE(trayHost.start(probe));
        ASSERT_TRUE(quillmere.start());
        for (const QString& step : setupStepTitles) {
            ASSERT_TRUE(X11Probe::waitFor([&] { return shows(step); }, 15000)) << step.toStdString();
            if (step == title) return;
            ASSERT_TRUE(leaveStep(step, "Next"));
        }
    }

    const QSize to;
    const int dpi;
};

// A laptop's screen of 1366x768 at 150 % shrunk to 1024x576.
class ShrinkingScaledScreen : public ShrinkingScreen {
protected:
    ShrinkingScaledScreen()
        : ShrinkingScreen({1366, 768}, {1024, 576}, 144) {}
};

} // namespace

// The settings window on its Design pane, too tall for the shrunk screen, takes the size it opens at there:
// cut to the screen, and wider by the scroll bar of the pane that now scrolls, the preview clear of it.
TEST_F(ShrinkingScreen, TheDesignPaneFitsAsWhenOpenedThere) {
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    startWithTrayIcon();
    std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "Design")->doAction("Press"));
    ASSERT_TRUE(designPaneClear(*window));
    const std::optional<QRect> large = probe.settledWindow(settingsTitle);
    ASSERT_TRUE(large);

    ASSERT_NO_FATAL_FAILURE(shrink());
    EXPECT_TRUE(fitsWithin(settingsTitle, {"Design", "Send Feedback…", "Check for Updates…"}));
    EXPECT_TRUE(designPaneClear(*window)) << "after the screen shrank";
    const std::optional<QRect> shrunk = probe.settledWindow(settingsTitle);
    ASSERT_TRUE(shrunk);
    EXPECT_LT(shrunk->height(), large->height());

    ASSERT_TRUE(probe.closeWindow(settingsTitle));
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(settingsTitle); }));
    window = openSettingsWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(control(*window, "push button", "Design")->doAction("Press"));
    ASSERT_TRUE(designPaneClear(*window)) << "opened on the shrunk screen";
    const std::optional<QRect> opened = probe.settledWindow(settingsTitle);
    ASSERT_TRUE(opened);
    EXPECT_EQ(shrunk->width(), opened->width());
    EXPECT_EQ(shrunk->height(), opened->height());
}

// Setup on its tall Layout step, which fits the large screen, takes the shrunk screen's height as it would
// open there: what follows the heading scrolls, the heading and Back and Next stay on the screen.
TEST_F(ShrinkingScreen, SetupFitsAsWhenOpenedThere) {
    const QString layout = QStringLiteral("Set your layout");
    ASSERT_NO_FATAL_FAILURE(walkSetupTo(layout));
    const QStringList names{layout, "Back", "Next"};
    ASSERT_TRUE(fitsWithin(setupTitle, names));

    ASSERT_NO_FATAL_FAILURE(shrink());
    EXPECT_TRUE(fitsWithin(setupTitle, names)) << "after the screen shrank";
    EXPECT_TRUE(scrollsOnlyBelow(layout));
}

// Setup on its Layout step, narrower than it asks once the screen has shrunk: the caption and the preview
// narrow with it and lie clear of the scroll bar.
TEST_F(ShrinkingScaledScreen, SetupsLayoutStepLiesClearOfTheScrollBar) {
    const QString layout = QStringLiteral("Set your layout");
    ASSERT_NO_FATAL_FAILURE(walkSetupTo(layout));
    ASSERT_TRUE(layoutStepClear());
    ASSERT_NO_FATAL_FAILURE(shrink());
    EXPECT_TRUE(fitsWithin(setupTitle, {layout, "Back", "Next"})) << "after the screen shrank";
    EXPECT_TRUE(layoutStepClear()) << "after the screen shrank";
}

namespace {

// The monitor's place and size for xrandr, of about 96 dots an inch in its own units.
QString monitorMode(const QRect& monitor) {
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(monitor.width())
        .arg(monitor.width() * 254 / 960)
        .arg(monitor.height())
        .arg(monitor.height() * 254 / 960)
        .arg(monitor.x())
        .arg(monitor.y());
}

// Three monitors side by side, of 1280x1024 at 100 %, 1920x1080 at 200 % and 1366x768 at 125 % (through
// Qt's own variable) unless others are given, under openbox (started with managerArguments when set), after
// setup.
class ThreeMonitors : public FittingWindows {
protected:
    ThreeMonitors(QSize first = {1280, 1024}, QSize third = {1366, 768}, const char* thirdScale = "1.25")
        : FittingWindows({first.width() + 1920 + third.width(), std::max(first.height(), 1080)},
                         {QPoint(), first})
        , first(QPoint(), first)
        , second(first.width(), 0, 1920, 1080)
        , third(QPoint(first.width() + 1920, 0), third)
        , thirdScale(thirdScale) {}
    void SetUp() override {
        FittingWindows::SetUp();
        if (IsSkipped()) return;
        env.set("QT_SCREEN_SCALE_FACTORS", QByteArray("First=1;Second=2;Third=") + thirdScale);
        ASSERT_TRUE(xrandr({"--setmonitor", "First", monitorMode(first), "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Second", monitorMode(second), "none"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Third", monitorMode(third), "none"}));
        ASSERT_TRUE(trayHost.start(probe));
        ASSERT_TRUE(startWindowManager("openbox", managerArguments));
        Settings settings;
        settings.hasCompletedOnboarding = true;
        ASSERT_TRUE(stored.write(settings));
    }

    const QRect first, second, third;
    const char* thirdScale;
    QStringList managerArguments;
};

} // namespace

// Asked from the settings window, with the pointer beside it, the update answer opens centred over that
// window, wholly on its monitor at that monitor's scale, each time.
TEST_F(ThreeMonitors, TheUpdateAnswerOpensCentredOverSettingsAtItsMonitorsScale) {
    const QString answer = QStringLiteral("Quillmere");
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const struct {
        QRect monitor;
        double scale;
    } monitors[] = {{{0, 0, 1280, 1024}, 1}, {{1280, 0, 1920, 1080}, 2}, {{3200, 0, 1366, 768}, 1.25}};
    std::optional<QSize> unscaled;
    for (const int round : {1, 2, 3}) {
        for (const auto& each : monitors) {
            // Named apart: clang 14 cannot capture a structured binding in the lambda below.
            const QRect area = each.monitor;
            const double scale = each.scale;
            monitor = area;
            const QPoint to = area.topLeft() + QPoint(40, 40);
            ASSERT_TRUE(X11Probe::moveShownWindow(settingsTitle, to));
            ASSERT_TRUE(fitsWithin(settingsTitle, {"Check for Updates…"})) << round << " at " << area.x();
            // Once it has taken the monitor's scale.
            ASSERT_TRUE(probe.settledWindow(settingsTitle));
            const std::optional<QRect> over = probe.framedWindow(settingsTitle);
            ASSERT_TRUE(over);
            const QPoint beside = area.center();
            X11Probe::xdotool({"mousemove", QString::number(beside.x()), QString::number(beside.y())});
            ASSERT_TRUE(control(*window, "push button", "Check for Updates…")->doAction("Press"));
            std::optional<QRect> shown;
            const bool there = X11Probe::waitFor([&] {
                shown = probe.shownWindow(answer);
                const auto frame = probe.framedWindow(answer);
                if (!shown || !frame || !area.contains(*frame)) return false;
                // Centres in whole units of the monitor's scale, each rounded.
                const QPoint off = frame->center() - over->center();
                if (std::max(std::abs(off.x()), std::abs(off.y())) > 2 * scale) return false;
                if (!unscaled) unscaled = shown->size();
                // Text is laid out afresh at each scale, in fonts hinted to its pixels: within a tenth.
                return std::abs(shown->width() - unscaled->width() * scale) <=
                           unscaled->width() * scale / 10 &&
                       std::abs(shown->height() - unscaled->height() * scale) <=
                           unscaled->height() * scale / 10;
            });
            const std::optional<QRect> frame = probe.framedWindow(answer);
            EXPECT_TRUE(there) << "round " << round << ", monitor at " << area.x() << ": "
                               << (shown && frame
                                       ? QStringLiteral("%1x%2, frame centred at %3,%4, settings' at %5,%6")
                                             .arg(shown->width())
                                             .arg(shown->height())
                                             .arg(frame->center().x())
                                             .arg(frame->center().y())
                                             .arg(over->center().x())
                                             .arg(over->center().y())
                                             .toStdString()
                                       : "not shown");
            ASSERT_TRUE(probe.closeWindow(answer));
            ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(answer); }));
        }
    }
}

namespace {

// openbox's arguments for a configuration whose mouse works as in openbox's own: a click on a window focuses
// it, a drag on its title bar moves it (the tests' own binds no mouse button).
bool openboxWithMouse(const TempEnv& env, QStringList& arguments) {
    QFile rc(env.root() + "/openbox-rc.xml");
    if (!rc.open(QIODevice::WriteOnly)) return false;
    rc.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <mouse>
    <context name="Titlebar"><mousebind button="Left" action="Drag"><action name="Move"/></mousebind></context>
    <context name="Client"><mousebind button="Left" action="Press"><action name="Focus"/></mousebind></context>
  </mouse>
</openbox_config>
)");
    arguments = {"--config-file", rc.fileName()};
    return true;
}

// Two monitors side by side, the left one of 1440x900 at 100 % (unless another size is given) and the right
// one at 200 % through Qt's own variable, as some desktops set it; under openbox unless another window
// manager is named. Xvfb has one output, which the left monitor takes, and the right one has none. xfwm4
// learns the monitors from GTK, which leaves out a monitor without an output, so under xfwm4 each monitor has
// an output of Xorg's.
class MonitorOfAnotherScale : public FittingWindows {
protected:
    explicit MonitorOfAnotherScale(QSize rightSize = {1920, 1080},
                                   QString manager = QStringLiteral("openbox"), QSize leftSize = {1440, 900})
        : FittingWindows(
              {leftSize.width() + rightSize.width(), std::max(leftSize.height(), rightSize.height())},
              QRect(QPoint(), leftSize), manager == "xfwm4")
        , left(QPoint(), leftSize)
        , right(QPoint(leftSize.width(), 0), rightSize)
        , withOutputs(manager == "xfwm4")
        , manager(std::move(manager)) {}
    void SetUp() override {
        FittingWindows::SetUp();
        if (IsSkipped()) return;
        if (manager != "none" && QStandardPaths::findExecutable(manager).isEmpty())
            GTEST_SKIP() << manager.toStdString() << " is not installed (scripts/install-deps)";
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=2");
        if (withOutputs) ASSERT_TRUE(turnOnOutputs({left, right}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Left", monitorMode(left), withOutputs ? "DUMMY0" : "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Right", monitorMode(right), withOutputs ? "DUMMY1" : "none"}));
        // The tray first: fluxbox has a tray of its own, which takes the icons unless one is there already.
        ASSERT_TRUE(trayHost.start(probe));
        if (manager != "none") ASSERT_TRUE(startWindowManager(manager, managerArguments));
        Settings settings;
        settings.hasCompletedOnboarding = true;
        ASSERT_TRUE(stored.write(settings));
    }

    // A window's size and size hints in X pixels.
    struct Extent {
        QSize size;
        X11Probe::SizeLimits limits;
        Extent operator*(int times) const {
            return {size * times, {limits.minimum * times, limits.maximum * times}};
        }
        bool operator==(const Extent& other) const {
            return size == other.size && limits.minimum == other.limits.minimum &&
                   limits.maximum == other.limits.maximum;
        }
    };
    std::optional<Extent> extentOf(const QString& title) const {
        const auto shown = probe.shownWindow(title);
        const auto limits = probe.sizeLimits(title);
        if (!shown || !limits) return std::nullopt;
        return Extent{shown->size(), *limits};
    }
    static QString describe(const std::optional<Extent>& extent) {
        if (!extent) return "no window";
        const auto text = [](QSize size) {
            return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        };
        return QStringLiteral("%1, hints %2 to %3")
            .arg(text(extent->size), text(extent->limits.minimum), text(extent->limits.maximum));
    }

    // Moves the window of that title so that its frame's top left corner is there, by a request to the window
    // manager (the test's openbox binds no drag to the title bar).
    void move(const QString& title, QPoint to) {
        monitor = right.contains(to) ? right : left;
        ASSERT_TRUE(X11Probe::moveShownWindow(title, to));
    }

    // Waits until the window of that title has that size and those size hints in X pixels (and lies wholly
    // on the monitor it was moved onto); says what was found last when that never comes.
    ::testing::AssertionResult takes(const QString& title, const Extent& wanted) const {
        std::optional<Extent> found;
        std::optional<QRect> frame;
        const bool taken = X11Probe::waitFor(
            [&] {
                found = extentOf(title);
                frame = probe.framedWindow(title);
                return found && frame && *found == wanted && monitor.contains(*frame);
            },
            10000);
        if (taken) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << title.toStdString() << " wanted " << describe(wanted).toStdString() << " on the monitor at "
               << monitor.x() << ", found " << describe(found).toStdString() << " at "
               << (frame ? frame->x() : -1) << "," << (frame ? frame->y() : -1);
    }

    // Moves the window of that title onto the left monitor; its extent there once it has stopped changing.
    std::optional<Extent> onTheLeft(const QString& title) {
        move(title, {300, 60});
        std::optional<Extent> fixed;
        const bool there = X11Probe::waitFor([&] {
            const auto frame = probe.framedWindow(title);
            return frame && left.contains(*frame) && (fixed = fixedExtent(title));
        });
        return there ? fixed : std::nullopt;
    }

    // Opens the settings window, moves it onto the left monitor and shows its Design pane (a pane switch
    // fixes the window's size); its extent there once it has stopped changing.
    std::optional<Extent> openSettingsOnTheLeft() {
        const std::optional<AccessibleNode> window = openSettingsWindow();
        if (!window) return std::nullopt;
        move(settingsTitle, {300, 60});
        if (!fitsWithin(settingsTitle, names) ||
            !control(*window, "push button", "Design")->doAction("Press"))
            return std::nullopt;
        return fixedExtent(settingsTitle, designWidth);
    }

    // The window's extent once it has stopped changing and holds the window at its size (and at that width,
    // when one is given); none when that never comes.
    std::optional<Extent> fixedExtent(const QString& title, std::optional<int> width = std::nullopt) const {
        std::optional<Extent> fixed, previous;
        const bool settled = X11Probe::waitFor([&] {
            previous = std::exchange(fixed, extentOf(title));
            return fixed && fixed == previous && (!width || fixed->size.width() == *width) &&
                   fixed->limits.minimum == fixed->size && fixed->limits.maximum == fixed->size;
        });
        return settled ? fixed : std::nullopt;
    }

    const QRect left;
    // What the window manager is started with, when not its stock arguments (set before SetUp()).
    QStringList managerArguments;
    // The settings window's width on the Design pane, in the left monitor's pixels.
    static constexpr int designWidth = 584;
    const QRect right;
    const bool withOutputs;
    const QString manager;
    const QStringList names{"General", "Design", "Send Feedback…", "Check for Updates…"};
};

// The right monitor tall enough for the settings window at 200 %.
class TallMonitorOfAnotherScale : public MonitorOfAnotherScale {
protected:
    TallMonitorOfAnotherScale()
        : MonitorOfAnotherScale({2560, 1600}) {}
};

// A window of ours other than the settings window, and how it is opened: from the tray menu by those keys,
// or (with none) as setup on a first start.
struct OtherWindow {
    const char* title;
    QStringList trayKeys;
    // Said in the test's name; the title without its spaces when none.
    const char* name = nullptr;
};

std::string nameOf(const OtherWindow& window) {
    return window.name ? window.name : QString(window.title).remove(' ').toStdString();
}

void PrintTo(const OtherWindow& window, std::ostream* out) {
    *out << nameOf(window);
}

class WindowOnTallMonitor : public TallMonitorOfAnotherScale,
                            public ::testing::WithParamInterface<OtherWindow> {};

} // namespace

// Each window moved onto the monitor of twice the scale takes twice as many pixels there and its first size
// once moved back, with size hints to match.
TEST_P(WindowOnTallMonitor, TakesTwiceItsPixelsThereAndItsOwnBack) {
    const QString title = GetParam().title;
    if (GetParam().trayKeys.isEmpty()) ASSERT_TRUE(stored.write(Settings{}));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const auto shown = [&] { return probe.shownWindow(title).has_value(); };
    if (GetParam().trayKeys.isEmpty())
        ASSERT_TRUE(X11Probe::waitFor(shown, 10000));
    else
        ASSERT_TRUE(TrayHost::chooseUntil(probe, GetParam().trayKeys, shown))
            << "stacked: " << probe.stackedTitles().join(", ").toStdString() << "\n"
            << quillmere.output().toStdString() << quillmere.errors().toStdString();
    const std::optional<Extent> first = onTheLeft(title);
    ASSERT_TRUE(first) << describe(extentOf(title)).toStdString();

    move(title, {1800, 100});
    EXPECT_TRUE(takes(title, *first * 2));
    move(title, {300, 60});
    EXPECT_TRUE(takes(title, *first));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowOnTallMonitor,
    ::testing::Values(OtherWindow{"First Time Setup", {}},
                      OtherWindow{"About Quillmere", {"Up", "Up", "Return"}},
                      OtherWindow{"Send Feedback", {"Down", "Down", "Down", "Down", "Down", "Return"}},
                      OtherWindow{"Quillmere", {"Up", "Up", "Up", "Return"}, "UpdateAnswer"}),
    [](const ::testing::TestParamInfo<OtherWindow>& info) { return nameOf(info.param); });

// The update answer, asked from the tray menu or from the settings window on the left monitor and moved
// straight onto the monitor of twice the scale, stays there at twice its pixels: the place it opened at is
// no longer held once it has been shown.
TEST_F(TallMonitorOfAnotherScale, TheUpdateAnswerMovedOntoItStaysThereAtTwiceItsPixels) {
    const QString answer = QStringLiteral("Quillmere");
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    move(settingsTitle, {300, 60});
    ASSERT_TRUE(fitsWithin(settingsTitle, {"Check for Updates…"}));
    for (const bool fromTray : {true, false}) {
        const char* from = fromTray ? "from the tray" : "from the settings window";
        if (fromTray)
            ASSERT_TRUE(TrayHost::chooseUntil(probe, {"Up", "Up", "Up", "Return"},
                                              [&] { return probe.shownWindow(answer).has_value(); }));
        else
            ASSERT_TRUE(control(*window, "push button", "Check for Updates…")->doAction("Press"));
        monitor = left;
        ASSERT_TRUE(X11Probe::waitFor([&] {
            const auto frame = probe.framedWindow(answer);
            return frame && left.contains(*frame);
        })) << from;
        const std::optional<Extent> first = fixedExtent(answer);
        ASSERT_TRUE(first) << from << ": " << describe(extentOf(answer)).toStdString();

        move(answer, {1800, 100});
        EXPECT_TRUE(takes(answer, *first * 2)) << from;
        const std::optional<QRect> kept = probe.settledWindow(answer);
        EXPECT_TRUE(kept && right.contains(*kept) && kept->size() == first->size * 2)
            << from << ": " << describe(extentOf(answer)).toStdString() << " at " << (kept ? kept->x() : -1);
        ASSERT_TRUE(probe.closeWindow(answer));
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(answer); }));
    }
}

namespace {

// The right monitor a laptop's 1366x768 at 200 %: too short for most windows at that scale.
class ShortMonitorOfAnotherScale : public MonitorOfAnotherScale {
protected:
    explicit ShortMonitorOfAnotherScale(QString manager = QStringLiteral("openbox"))
        : MonitorOfAnotherScale({1366, 768}, std::move(manager)) {}
    void SetUp() override {
        MonitorOfAnotherScale::SetUp();
        // A build that names its support address, as a package does: the feedback form's introduction then
        // says where to write, and the form is too tall for this monitor at its scale.
        UserDefaults::setValue(QStringLiteral("feedback/supportEmail"), QStringLiteral("help@example.org"));
    }

    // Moves the window onto the short monitor and back once it has taken the scale there (at least twice
    // as wide, a pane that now scrolls wider by its scroll bar) and been cut to the monitor's height; it
    // must take its first extent again.
    void roundTrip(const QString& title, const Extent& first) {
        move(title, {1500, 40});
        std::optional<Extent> there;
        EXPECT_TRUE(X11Probe::waitFor([&] {
            const auto frame = probe.framedWindow(title);
            return frame && right.contains(*frame) && (there = fixedExtent(title)) &&
                   there->size.width() >= 2 * first.size.width() &&
                   there->size.height() < 2 * first.size.height();
        })) << "cut to the short monitor: "
            << describe(extentOf(title)).toStdString();
        move(title, {300, 60});
        EXPECT_TRUE(takes(title, first));
    }

    // Opens the settings window on its Apps pane on the left monitor; the window as a screen reader finds it
    // and its extent there once it has stopped changing.
    void openAppsPaneOnTheLeft(std::optional<AccessibleNode>& window, std::optional<Extent>& first) {
        window = openSettingsWindow();
        ASSERT_TRUE(window);
        move(settingsTitle, {300, 60});
        ASSERT_TRUE(fitsWithin(settingsTitle, names));
        ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
        first = fixedExtent(settingsTitle, designWidth);
        ASSERT_TRUE(first) << describe(extentOf(settingsTitle)).toStdString();
    }
};

class WindowOnShortMonitor : public ShortMonitorOfAnotherScale,
                             public ::testing::WithParamInterface<OtherWindow> {};

} // namespace

// A window cut to the short monitor's height there takes its own size and hints back on the other one.
TEST_P(WindowOnShortMonitor, TakesItsOwnSizeBack) {
    const QString title = GetParam().title;
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(TrayHost::chooseUntil(probe, GetParam().trayKeys,
                                      [&] { return probe.shownWindow(title).has_value(); }))
        << quillmere.output().toStdString() << quillmere.errors().toStdString();
    const std::optional<Extent> first = onTheLeft(title);
    ASSERT_TRUE(first) << describe(extentOf(title)).toStdString();
    roundTrip(title, *first);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowOnShortMonitor,
    ::testing::Values(OtherWindow{"About Quillmere", {"Up", "Up", "Return"}},
                      OtherWindow{"Send Feedback", {"Down", "Down", "Down", "Down", "Down", "Return"}}),
    [](const ::testing::TestParamInfo<OtherWindow>& info) { return nameOf(info.param); });

// The settings window on its Apps pane, cut to the short monitor there, takes its own size back, the
// height the pane had before.
TEST_F(ShortMonitorOfAnotherScale, TheAppsPaneTakesItsOwnSizeBack) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    std::optional<AccessibleNode> window;
    std::optional<Extent> first;
    ASSERT_NO_FATAL_FAILURE(openAppsPaneOnTheLeft(window, first));
    // Through the taller Design pane, as a user goes through them, and back.
    ASSERT_TRUE(control(*window, "push button", "Design")->doAction("Press"));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto extent = extentOf(settingsTitle);
        return extent && extent->size.height() > first->size.height();
    })) << describe(extentOf(settingsTitle)).toStdString();
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    EXPECT_TRUE(takes(settingsTitle, *first)) << "the Apps pane's own height again";
    roundTrip(settingsTitle, *first);
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
}

namespace {

// The short monitor under each of the other window managers, which frame a window and answer its moves each
// in its own way.
class ShortMonitorUnderWindowManager : public ShortMonitorOfAnotherScale,
                                       public ::testing::WithParamInterface<const char*> {
protected:
    ShortMonitorUnderWindowManager()
        : ShortMonitorOfAnotherScale(GetParam()) {}

    void close(const QString& title) const {
        ASSERT_TRUE(probe.closeWindow(title)) << title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(title); }, 5000))
            << title.toStdString();
    }
};

} // namespace

// About and Send Feedback are cut to the short monitor's height there, the update answer takes twice its
// pixels, the settings window on its Apps pane is cut too; each takes its own size and hints back on the
// other monitor.
TEST_P(ShortMonitorUnderWindowManager, EachWindowTakesItsScaleAndItsOwnSizeBack) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const struct {
        OtherWindow window;
        bool cut;
    } windows[] = {{{"About Quillmere", {"Up", "Up", "Return"}}, true},
                   {{"Quillmere", {"Up", "Up", "Up", "Return"}}, false},
                   {{"Send Feedback", {"Down", "Down", "Down", "Down", "Down", "Return"}}, true}};
    for (const auto& [window, cut] : windows) {
        const QString title = window.title;
        ASSERT_TRUE(TrayHost::chooseUntil(probe, window.trayKeys, [&] {
            return probe.shownWindow(title).has_value();
        })) << title.toStdString();
        const std::optional<Extent> first = onTheLeft(title);
        ASSERT_TRUE(first) << title.toStdString() << ": " << describe(extentOf(title)).toStdString();
        if (cut) {
            roundTrip(title, *first);
        } else {
            move(title, {1500, 40});
            EXPECT_TRUE(takes(title, *first * 2));
            move(title, {300, 60});
            EXPECT_TRUE(takes(title, *first));
        }
        ASSERT_NO_FATAL_FAILURE(close(title));
    }

    std::optional<AccessibleNode> window;
    std::optional<Extent> first;
    ASSERT_NO_FATAL_FAILURE(openAppsPaneOnTheLeft(window, first));
    roundTrip(settingsTitle, *first);
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ShortMonitorUnderWindowManager,
                         ::testing::Values("fluxbox", "icewm", "xfwm4"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

namespace {

// The laptop's 1366x768 at 150 % on the right, under xfwm4, whose title bar moves a window when dragged.
class ThreeHalvesMonitorUnderXfwm : public MonitorOfAnotherScale {
protected:
    ThreeHalvesMonitorUnderXfwm()
        : MonitorOfAnotherScale({1366, 768}, QStringLiteral("xfwm4")) {}
    void SetUp() override {
        MonitorOfAnotherScale::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=1.5");
    }
};

} // namespace

// The settings window dragged by its title bar onto the monitor, too short for it at that scale, and held
// there until it has been cut to the monitor's height, lies wholly on it once let go, title bar and buttons
// included (xfwm4 keeps a window where the drag has it while the title bar is held).
TEST_F(ThreeHalvesMonitorUnderXfwm, TheSettingsWindowDraggedOntoItLiesWhollyOnIt) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(openSettingsWindow());
    move(settingsTitle, {300, 60});
    ASSERT_TRUE(fitsWithin(settingsTitle, names));
    ASSERT_TRUE(probe.settledWindow(settingsTitle));
    const std::optional<QRect> frame = probe.framedWindow(settingsTitle);
    const std::optional<QRect> inner = probe.shownWindow(settingsTitle);
    ASSERT_TRUE(frame && inner);
    monitor = right;
    // Held still on the monitor until the window has taken its scale there, as a person lets go.
    const QPoint grip(frame->center().x(), (frame->top() + inner->top()) / 2);
    X11Probe::xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
    X11Probe::xdotool({"mousedown", "1"});
    for (int step = 0; step < 6; ++step)
        X11Probe::xdotool({"mousemove_relative", "--", "216", "0"});
    X11Probe::waitFor([&] {
        const auto now = probe.shownWindow(settingsTitle);
        return now && now->width() > inner->width() * 5 / 4;
    });
    probe.settledWindow(settingsTitle);
    X11Probe::xdotool({"mouseup", "1"});
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
    const std::optional<QRect> kept = probe.settledWindow(settingsTitle);
    EXPECT_TRUE(kept && right.contains(*kept)) << describe(extentOf(settingsTitle)).toStdString();
    const std::optional<QRect> framed = probe.framedWindow(settingsTitle);
    EXPECT_TRUE(framed && right.contains(*framed)) << (framed ? QStringLiteral("frame %1x%2 at %3,%4")
                                                                    .arg(framed->width())
                                                                    .arg(framed->height())
                                                                    .arg(framed->x())
                                                                    .arg(framed->y())
                                                                    .toStdString()
                                                              : "no frame");
}

// The settings window moved onto the monitor of twice the scale takes twice as many pixels there, with size
// hints to match, and its first size and hints once moved back; its toolbar and buttons lie within it on
// each.
TEST_F(TallMonitorOfAnotherScale, TheSettingsWindowTakesTwiceItsPixelsThereAndItsOwnBack) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<Extent> first = openSettingsOnTheLeft();
    ASSERT_TRUE(first) << describe(extentOf(settingsTitle)).toStdString();

    move(settingsTitle, {1800, 100});
    EXPECT_TRUE(takes(settingsTitle, *first * 2));
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
    move(settingsTitle, {300, 60});
    EXPECT_TRUE(takes(settingsTitle, *first));
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
}

// Onto a monitor too short for it at twice the scale the settings window is cut to the monitor's height
// (its pane scrolls) and lies wholly on it; moved back, it takes its first size and hints again.
TEST_F(MonitorOfAnotherScale, TheSettingsWindowMovedOntoItLiesWhollyOnIt) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<Extent> first = openSettingsOnTheLeft();
    ASSERT_TRUE(first) << describe(extentOf(settingsTitle)).toStdString();

    move(settingsTitle, {1700, 100});
    // Twice as wide, and wider again by the scroll bar of the pane that now scrolls (a bar is well under 40
    // units), held at the height it was cut to.
    std::optional<Extent> onRight;
    EXPECT_TRUE(X11Probe::waitFor(
        [&] {
            onRight = extentOf(settingsTitle);
            const int twice = first->size.width() * 2;
            return onRight && onRight->size.width() > twice && onRight->size.width() < twice + 2 * 40 &&
                   onRight->size.height() < first->size.height() * 2 &&
                   onRight->limits.minimum == onRight->size && onRight->limits.maximum == onRight->size;
        },
        10000))
        << describe(onRight).toStdString();
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
    move(settingsTitle, {300, 60});
    EXPECT_TRUE(takes(settingsTitle, *first));
    EXPECT_TRUE(fitsWithin(settingsTitle, names));
}

// The timer panel, opened beside the pointer on the left monitor and moved onto the monitor of twice the
// scale, takes twice as many pixels there, and its own size once moved back.
TEST_F(TallMonitorOfAnotherScale, TheTimerPanelTakesTwiceItsPixelsThereAndItsOwnBack) {
    UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
    // No Clock app's store here, which the timer reader reports.
    expectStderr(QRegularExpression("error: Failed to open timer database: "));
    Settings settings = StoredSettings::itemsWithClock();
    // Super+Shift+T opens the duration panel.
    settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
    ASSERT_TRUE(stored.write(settings));
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000));
    X11Probe::xdotool({"mousemove", "400", "300"});
    X11Probe::xdotool({"key", "super+shift+t"});
    const QString panel = QStringLiteral("Quillmere Timer");
    const auto sizeIs = [&](QSize size) {
        std::optional<QRect> shown;
        const bool is = X11Probe::waitFor(
            [&] {
                return (shown = probe.shownWindow(panel)) && shown->size() == size &&
                       monitor.contains(*shown);
            },
            10000);
        if (is) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << (shown ? shown->width() : 0) << "x" << (shown ? shown->height() : 0);
    };
    ASSERT_TRUE(sizeIs({200, 40}));

    move(panel, {1800, 100});
    EXPECT_TRUE(sizeIs({400, 80}));
    move(panel, {300, 60});
    EXPECT_TRUE(sizeIs({200, 40}));
}

namespace {

// The timers turned on, with their hot key, on the two monitors under each window manager.
class TimerPanelUnderWindowManager : public MonitorOfAnotherScale,
                                     public ::testing::WithParamInterface<const char*> {
protected:
    explicit TimerPanelUnderWindowManager(QSize rightSize = {1920, 1080})
        : MonitorOfAnotherScale(rightSize, GetParam()) {}
    void SetUp() override {
        // Clicks move the keys in these tests.
        if (manager == "openbox") {
            ASSERT_TRUE(openboxWithMouse(env, managerArguments));
        }
        MonitorOfAnotherScale::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        turnOnTimers();
        Settings settings = StoredSettings::itemsWithClock();
        // Super+Shift+T opens the duration panel.
        settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
        ASSERT_TRUE(stored.write(settings));
    }

    void start() {
        ASSERT_TRUE(quillmere.start());
        // The items beside the pointer show once the program is ready for its hot keys.
        ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
            << quillmere.output().toStdString();
    }

    // Opens the duration panel with the pointer there and waits until it has that size in X pixels and lies,
    // with whatever frame the window manager gives it, wholly on that monitor and beside the pointer, and
    // still does once it has settled; then closes it with Escape.
    ::testing::AssertionResult opensAt(QPoint pointer, QSize size, const QRect& on) const {
        X11Probe::xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
        if (!X11Probe::waitFor([&] { return probe.pointer() == pointer; }))
            return ::testing::AssertionFailure()
                   << "the pointer never came to " << pointer.x() << "," << pointer.y();
        X11Probe::xdotool({"key", "super+shift+t"});
        if (!X11Probe::waitFor([&] { return probe.shownWindow(timerTitle).has_value(); }))
            return ::testing::AssertionFailure() << "no panel at " << pointer.x() << "," << pointer.y();
        // 16 of the panel's units right of the pointer and 8 above it, unless the monitor's edge is nearer.
        const int beside = 24 * size.width() / 200;
        std::optional<QRect> panel, frame;
        const auto placed = [&] {
            panel = probe.shownWindow(timerTitle);
            frame = probe.framedWindow(timerTitle);
            return panel && frame && panel->size() == size && on.contains(*frame) &&
                   distance(pointer, *frame) <= beside;
        };
        const bool opened = X11Probe::waitFor(placed) && probe.settledWindow(timerTitle) && placed();
        X11Probe::xdotool({"key", "Escape"});
        const bool closed = X11Probe::waitFor([&] { return !probe.shownWindow(timerTitle); });
        if (opened && closed) return ::testing::AssertionSuccess();
        const auto text = [](const std::optional<QRect>& rect) {
            return rect ? QStringLiteral("%1x%2 at %3,%4")
                              .arg(rect->width())
                              .arg(rect->height())
                              .arg(rect->x())
                              .arg(rect->y())
                              .toStdString()
                        : std::string("none");
        };
        return ::testing::AssertionFailure()
               << "pointer at " << pointer.x() << "," << pointer.y() << ": panel " << text(panel)
               << ", framed " << text(frame) << (closed ? "" : ", not closed");
    }

    // How far the point lies outside the rectangle, along the farther axis.
    static int distance(QPoint point, const QRect& rect) {
        const int across = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
        const int down = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
        return std::max(across, down);
    }

    // Gives the window of that title the keys, through the window manager, or, without one, as the window
    // would take them itself; true once it has them. Managed a moment after it shows under some window
    // managers.
    bool givenTheKeys(const QString& title) const {
        return X11Probe::waitFor(
            [&] {
                if (manager == "none")
                    X11Probe::xdotool({"search", "--name", "^" + title + "$", "windowfocus"});
                else
                    probe.activate(title);
                return probe.hasInputFocus(title);
            },
            5000);
    }
    // A point of the window clear of the panel, a little inside one of its corners.
    static QPoint clickable(const QRect& window, const QRect& panel) {
        const QRect inside = window.adjusted(10, 10, -10, -10);
        for (const QPoint corner :
             {inside.topLeft(), inside.bottomRight(), inside.topRight(), inside.bottomLeft()})
            if (!panel.contains(corner)) return corner;
        return inside.center();
    }
    // Clicks there with the left button once the pointer is there.
    bool clickAt(QPoint at) const {
        X11Probe::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        return X11Probe::waitFor([&] { return probe.pointer() == at; }) && X11Probe::xdotool({"click", "1"});
    }
    // What xdotool answers for that question of the desktops (get_num_desktops, get_desktop); -1 when
    // it answers none, as without a window manager.
    static int desktopNumber(const char* question) {
        QProcess xdotool;
        xdotool.start("xdotool", {question});
        if (!xdotool.waitForFinished(stretchedDeadline(5000)) || xdotool.exitCode() != 0) return -1;
        bool number = false;
        const int answer = xdotool.readAllStandardOutput().trimmed().toInt(&number);
        return number ? answer : -1;
    }

    const QString timerTitle = QStringLiteral("Quillmere Timer");
};

// A laptop's 1366x768 at 150 % on the right, whose width is no whole number of Qt's units.
class TimerPanelOnThreeHalvesMonitor : public TimerPanelUnderWindowManager {
protected:
    TimerPanelOnThreeHalvesMonitor()
        : TimerPanelUnderWindowManager({1366, 768}) {}
    void SetUp() override {
        TimerPanelUnderWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=1.5");
    }
};

std::string nameOfManager(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

} // namespace

// The duration panel opens beside the pointer at its own size on each monitor, twice as many pixels on the
// one of twice the scale, and closes with Escape.
TEST_P(TimerPanelUnderWindowManager, OpensAtItsOwnSizeOnEachMonitor) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(opensAt({400, 300}, {200, 40}, left));
    EXPECT_TRUE(opensAt({2140, 400}, {400, 80}, right));
}

// At each corner of each monitor as well: i3 put the panel on the monitor it had focused, and fluxbox in the
// left monitor's top-left corner when it was asked for a place at a monitor's top; with the pointer in the
// last column or row of the monitor at 200 %, the panel opened on the other monitor.
TEST_P(TimerPanelUnderWindowManager, OpensBesideThePointerAtEachCornerOfEachMonitor) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const auto& [monitor, size] : {std::pair(left, QSize(200, 40)), std::pair(right, QSize(400, 80))})
        for (const QPoint corner :
             {monitor.topLeft(), monitor.topRight(), monitor.bottomLeft(), monitor.bottomRight()})
            EXPECT_TRUE(opensAt(corner, size, monitor));
}

// The panel takes the keys while it is open and gives them back to the window that had them once it closes:
// a window no window manager handles leaves the keys with no window as it closes, under most window managers
// and without one.
TEST_P(TimerPanelUnderWindowManager, TakesTheKeysAndGivesThemBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    const TestWindow other("other", "Other");
    ASSERT_TRUE(givenTheKeys("Other"));
    for (const QPoint pointer : {QPoint(400, 300), QPoint(3000, 1000)}) {
        X11Probe::xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
        X11Probe::xdotool({"key", "super+shift+t"});
        EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(timerTitle); }))
            << "focus on '" << probe.focusedWindowTitle().toStdString() << "'";
        X11Probe::xdotool({"key", "Escape"});
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(timerTitle); }));
        EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus("Other"); }))
            << "focus on '" << probe.focusedWindowTitle().toStdString() << "'";
    }
}

// Chosen from the tray menu (Timers, Custom…) the panel takes the keys too, once the menu has let them go.
TEST_P(TimerPanelUnderWindowManager, TakesTheKeysWhenChosenFromTheTrayMenu) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return TrayHost::quillmereIcon(probe).has_value(); }, 5000));
    // Hide, Clear, Center, Timers; into the submenu, past its five presets.
    ASSERT_TRUE(TrayHost::chooseUntil(
        probe, {"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Return"},
        [&] { return probe.shownWindow(timerTitle).has_value(); }));
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(timerTitle); }))
        << "focus on '" << probe.focusedWindowTitle().toStdString() << "'";
    X11Probe::xdotool({"key", "Escape"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(timerTitle); }));
}

// Once the panel has lost the keys, to another program's window clicked, to the desktop clicked or to a
// switch to another desktop (where the panel still shows), a click into it takes them back: no window manager
// gives them to a window it does not handle. Typing then fills the field, Return starts the timer and Escape
// closes the panel, and the keys go back to the window that had them before the click.
TEST_P(TimerPanelUnderWindowManager, TakesTheKeysAgainWhenClickedInto) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Another is the one clicked: a click on the window the window manager has focused already gives it
    // nothing, as the window manager does not know the panel took the keys.
    const TestWindow other("other", "Other"), another("another", "Another");
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            X11Probe::xdotool({"search", "--onlyvisible", "--name", "^Another$", "windowmove", "900", "100"});
            const auto window = probe.shownWindow("Another");
            return window && window->left() >= 720;
        },
        5000));
    ASSERT_TRUE(givenTheKeys("Other"));
    const auto focus = [&] { return "focus on '" + probe.focusedWindowTitle().toStdString() + "'"; };
    enum class Away { window, desktop, desktopSwitch };
    for (const Away away : {Away::window, Away::desktop, Away::desktopSwitch}) {
        if (away == Away::desktopSwitch && desktopNumber("get_num_desktops") < 2) continue;
        const std::string step = away == Away::window    ? "window"
                                 : away == Away::desktop ? "desktop"
                                                         : "switch";
        X11Probe::xdotool({"mousemove", "600", "500"});
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(600, 500); }));
        X11Probe::xdotool({"key", "super+shift+t"});
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(timerTitle); }))
            << step << ": " << focus();
        // Once it stands still: on a busy machine it may still be going to its place beside the pointer, and
        // a click meant for the other window would land on it.
        const std::optional<QRect> panel = probe.settledWindow(timerTitle);
        ASSERT_TRUE(panel);
        if (away == Away::window) {
            const std::optional<QRect> window = probe.shownWindow("Another");
            ASSERT_TRUE(window);
            ASSERT_TRUE(clickAt(clickable(*window, *panel)));
            // With no window manager a program takes the keys itself as it is clicked, as Qt's do.
            if (manager == "none") X11Probe::xdotool({"search", "--name", "^Another$", "windowfocus"});
            ASSERT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus("Another"); }))
                << step << ": " << focus();
        } else if (away == Away::desktop) {
            ASSERT_TRUE(clickAt(right.center()));
        } else {
            X11Probe::xdotool({"set_desktop", "1"});
            ASSERT_TRUE(X11Probe::waitFor([&] { return desktopNumber("get_desktop") == 1; })) << step;
        }
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(timerTitle) == panel; })) << step;
        ASSERT_TRUE(clickAt(panel->center()));
        EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(timerTitle); }))
            << step << ": " << focus();
        X11Probe::xdotool({"type", "--delay", "30", "4m"});
        X11Probe::xdotool({"key", away == Away::desktop ? "Escape" : "Return"});
        // Only Escape, or Return with a duration typed, closes it.
        EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(timerTitle); }))
            << step << ": " << focus();
        if (away == Away::window) {
            EXPECT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus("Another"); }))
                << step << ": " << focus();
            X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
            EXPECT_TRUE(X11Probe::waitFor([&] {
                const auto items = itemsWindow();
                return items && RunningTimerPixels::shownIn(probe.grab(*items));
            }));
        }
        if (away == Away::desktopSwitch) {
            X11Probe::xdotool({"set_desktop", "0"});
            ASSERT_TRUE(X11Probe::waitFor([&] { return desktopNumber("get_desktop") == 0; }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelUnderWindowManager,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3", "none"),
                         nameOfManager);

// Opened at each corner of the monitor of 150 %, the panel is moved onto it up to its very last pixel, and
// no further.
TEST_P(TimerPanelOnThreeHalvesMonitor, LiesWhollyOnItAtEachCorner) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const QPoint pointer : {QPoint(2805, 767), QPoint(2805, 0), QPoint(1440, 767), QPoint(1440, 0)})
        EXPECT_TRUE(opensAt(pointer, {300, 60}, right));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimerPanelOnThreeHalvesMonitor,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4"), nameOfManager);

namespace {

// A laptop's 1280x720 at 100 % beside 1920x1080 at 200 %, under each window manager (none for "none").
class UpdateAnswerOverScaledSettings : public MonitorOfAnotherScale,
                                       public ::testing::WithParamInterface<const char*> {
protected:
    UpdateAnswerOverScaledSettings()
        : MonitorOfAnotherScale({1920, 1080}, GetParam(), {1280, 720}) {}

    // Asks for the answer from the settings window and waits until it stands centred over the window's frame
    // at that size (within a tenth: text is laid out afresh at each scale), and stays so; every size seen on
    // the way must be that one too.
    ::testing::AssertionResult answersCentred(const AccessibleNode& window, QSize size) const {
        const std::optional<QRect> over = probe.framedWindow(settingsTitle);
        if (!over) return ::testing::AssertionFailure() << "no settings window";
        const auto button = control(window, "push button", "Check for Updates…");
        if (!button || !button->doAction("Press")) return ::testing::AssertionFailure() << "not asked";
        const auto near = [&](QSize shown) {
            return std::abs(shown.width() - size.width()) <= size.width() / 10 &&
                   std::abs(shown.height() - size.height()) <= size.height() / 10;
        };
        // Centres in whole units of the monitor's scale, each rounded.
        const auto centred = [&](const QRect& frame) {
            const QPoint off = frame.center() - over->center();
            return std::max(std::abs(off.x()), std::abs(off.y())) <= 2 * 2;
        };
        std::optional<QRect> shown, frame;
        QList<QSize> wrong;
        const auto there = [&] {
            shown = probe.shownWindow(answerTitle);
            frame = probe.framedWindow(answerTitle);
            if (shown && !near(shown->size()) && !wrong.contains(shown->size())) wrong << shown->size();
            return shown && frame && near(shown->size()) && centred(*frame) && right.contains(*frame);
        };
        const bool opened = X11Probe::waitFor(there);
        const bool stayed = opened && probe.settledWindow(answerTitle) && there();
        const bool closed = probe.closeWindow(answerTitle) &&
                            X11Probe::waitFor([&] { return !probe.shownWindow(answerTitle); });
        if (opened && stayed && wrong.isEmpty() && closed) return ::testing::AssertionSuccess();
        const auto text = [](const std::optional<QRect>& rect) {
            return rect ? QStringLiteral("%1x%2 at %3,%4, centred at %5,%6")
                              .arg(rect->width())
                              .arg(rect->height())
                              .arg(rect->x())
                              .arg(rect->y())
                              .arg(rect->center().x())
                              .arg(rect->center().y())
                              .toStdString()
                        : std::string("none");
        };
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "answer " << text(shown) << ", framed " << text(frame) << "; settings framed "
                << text(over) << (opened && !stayed ? "; moved after it opened" : "")
                << (closed ? "" : "; not closed");
        for (const QSize seen : wrong)
            failure << "; seen at " << seen.width() << "x" << seen.height();
        return failure;
    }

    // Moves the window there, asking again while the window manager has not done it (i3 drops a move asked
    // while it still takes the window); true once its frame stands there, by its border (the window managers
    // count a move each from its own corner), its middle on that monitor.
    bool moved(const QString& title, QPoint to) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            move(title, to);
            if (X11Probe::waitFor([&] {
                    const auto frame = probe.framedWindow(title);
                    return frame && monitor.contains(frame->center()) && std::abs(frame->x() - to.x()) <= 8;
                }))
                return true;
        }
        return false;
    }

    const QString answerTitle = QStringLiteral("Quillmere");
};

} // namespace

// The update answer, answered once on the monitor of twice the scale, is asked again and again from the
// settings window standing at several places there: each time it opens centred over the settings window, at
// twice its pixels from its first frame, and stays there.
TEST_P(UpdateAnswerOverScaledSettings, OpensCentredOverSettingsAtItsSizeEachTime) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "System")->doAction("Press"));
    // Once the window has taken the pane's size, which it takes where it stood.
    ASSERT_TRUE(probe.settledWindow(settingsTitle));
    ASSERT_TRUE(moved(settingsTitle, {40, 40}));
    ASSERT_TRUE(fitsWithin(settingsTitle, {"Check for Updates…"}));
    const int settingsWidth = probe.shownWindow(settingsTitle)->width();
    ASSERT_TRUE(control(*window, "push button", "Check for Updates…")->doAction("Press"));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto frame = probe.framedWindow(answerTitle);
        return frame && left.contains(*frame);
    }));
    const std::optional<Extent> first = fixedExtent(answerTitle);
    ASSERT_TRUE(first) << describe(extentOf(answerTitle)).toStdString();
    // i3 leaves a floating dialog where it put it, whatever another program asks.
    if (manager != "i3") {
        ASSERT_TRUE(moved(answerTitle, right.topLeft() + QPoint(300, 200)));
        ASSERT_TRUE(takes(answerTitle, *first * 2));
    }
    ASSERT_TRUE(probe.closeWindow(answerTitle));
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(answerTitle); }));

    // Wholly on the monitor, which the window at twice its size nearly fills.
    const QPoint places[] = {right.topLeft() + QPoint(4, 0), right.topLeft() + QPoint(500, 0),
                             right.topLeft() + QPoint(120, 0), right.topLeft() + QPoint(300, 0)};
    for (int ask = 0; ask < 20; ++ask) {
        const QPoint place = places[ask % std::size(places)];
        ASSERT_TRUE(moved(settingsTitle, place))
            << "ask " << ask << ": " << describe(extentOf(settingsTitle)).toStdString() << " framed at "
            << (probe.framedWindow(settingsTitle) ? probe.framedWindow(settingsTitle)->x() : -1);
        // Come from the other monitor, Settings takes this one's scale only once the program has seen it
        // there, which on a busy machine may come after the window has kept still for a while.
        const auto scaled = [&] {
            const auto shown = probe.shownWindow(settingsTitle);
            return shown && std::abs(shown->width() - 2 * settingsWidth) <= 2;
        };
        ASSERT_TRUE(X11Probe::waitFor(scaled))
            << "ask " << ask << ": " << describe(extentOf(settingsTitle)).toStdString();
        ASSERT_TRUE(probe.settledWindow(settingsTitle)) << "ask " << ask;
        EXPECT_TRUE(answersCentred(*window, first->size * 2))
            << "ask " << ask << ", settings moved to " << place.x() << "," << place.y();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UpdateAnswerOverScaledSettings,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3", "none"),
                         nameOfManager);

namespace {

// The laptop's 1280x720 at 100 % beside 1366x768 at 150 %, under a window manager whose title bar moves a
// window when dragged (openbox with a binding for it).
class DropOntoThreeHalvesMonitor : public MonitorOfAnotherScale,
                                   public ::testing::WithParamInterface<const char*> {
protected:
    DropOntoThreeHalvesMonitor()
        : MonitorOfAnotherScale({1366, 768}, GetParam(), {1280, 720}) {}
    void SetUp() override {
        if (manager == "openbox") {
            ASSERT_TRUE(openboxWithMouse(env, managerArguments));
        }
        MonitorOfAnotherScale::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=1.5");
    }
};

// From where it was dropped, the frame only goes further onto the monitor on the right: never back
// toward the one it came from, not even for a moment.
::testing::AssertionResult onlyGoesOnFrom(const QList<QRect>& frames, QPoint dropped) {
    const auto drop = std::find_if(frames.begin(), frames.end(),
                                   [&](const QRect& frame) { return frame.topLeft() == dropped; });
    const bool backward =
        std::any_of(drop, frames.end(), [&](const QRect& frame) { return frame.left() < dropped.x(); });
    if (drop != frames.end() && !backward) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "dropped at " << dropped.x() << "," << dropped.y() << "; framed at";
    for (const QRect& frame : frames)
        failure << " " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                << ";";
    return failure;
}

} // namespace

// The settings window dragged by its title bar and dropped with the pointer just inside the monitor of 150 %,
// low down, so that much of the window hangs below the screens, stays on that monitor and takes its scale,
// with no stop on the way back toward the other: held by the middle of its title bar, and by three quarters
// along it, which leaves most of it over the other monitor.
TEST_P(DropOntoThreeHalvesMonitor, TheSettingsWindowStaysOnTheMonitorUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(openSettingsWindow());
    for (const int quarters : {2, 3}) {
        move(settingsTitle, {200, 40});
        ASSERT_TRUE(fitsWithin(settingsTitle, names));
        ASSERT_TRUE(probe.settledWindow(settingsTitle));
        const std::optional<QRect> frame = probe.framedWindow(settingsTitle);
        const std::optional<QRect> inner = probe.shownWindow(settingsTitle);
        ASSERT_TRUE(frame && inner);
        const int x = frame->left() + frame->width() * quarters / 4;
        const QPoint grip(x, (frame->top() + inner->top()) / 2);
        // By a whole number of the drag's six steps.
        const QPoint drop = right.topLeft() + QPoint(60, 600);
        const QPoint by((drop.x() - grip.x()) / 6 * 6, (drop.y() - grip.y()) / 6 * 6);
        monitor = right;
        ASSERT_TRUE(probe.followFrame(settingsTitle));
        X11Probe::drag(grip, by);
        ASSERT_TRUE(right.contains(probe.pointer()));
        std::optional<QRect> kept, framed;
        EXPECT_TRUE(X11Probe::waitFor(
            [&] {
                kept = probe.settledWindow(settingsTitle);
                framed = probe.framedWindow(settingsTitle);
                return kept && framed && right.contains(*framed) && kept->width() > inner->width() * 4 / 3;
            },
            10000))
            << "held " << quarters << " quarters along the title bar: shown " << (kept ? kept->width() : 0)
            << "x" << (kept ? kept->height() : 0) << ", framed at " << (framed ? framed->x() : -1) << ","
            << (framed ? framed->y() : -1) << " " << (framed ? framed->width() : 0) << "x"
            << (framed ? framed->height() : 0);
        EXPECT_TRUE(fitsWithin(settingsTitle, names)) << quarters;
        EXPECT_TRUE(onlyGoesOnFrom(probe.followedFrames(), frame->topLeft() + by)) << quarters;
        monitor = left;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DropOntoThreeHalvesMonitor, ::testing::Values("openbox", "xfwm4"),
                         nameOfManager);

namespace {

// The three monitors of a desk side by side, 1440x900 at 100 %, 1920x1080 at 200 % and 1366x768 at 150 %,
// under an openbox whose title bars drag: below the short one on the right lies space no monitor shows.
class BesideAShortMonitor : public ThreeMonitors {
protected:
    BesideAShortMonitor()
        : ThreeMonitors({1440, 900}, {1366, 768}, "1.5") {}
    void SetUp() override {
        ASSERT_TRUE(openboxWithMouse(env, managerArguments));
        ThreeMonitors::SetUp();
    }

    // Moves the settings window onto the monitor by a request to the window manager, and waits until it lies
    // wholly there at that width; its geometry then, once it has kept still.
    std::optional<QRect> movedOnto(const QRect& area, int width) {
        monitor = area;
        const QPoint to = area.topLeft() + QPoint(40, 40);
        X11Probe::xdotool({"search", "--onlyvisible", "--name", "^" + settingsTitle + "$", "windowmove",
                           QString::number(to.x()), QString::number(to.y())});
        const bool there = X11Probe::waitFor(
            [&] {
                const auto shown = probe.shownWindow(settingsTitle);
                return shown && (width == 0 || std::abs(shown->width() - width) <= 2);
            },
            10000);
        if (!there || !fitsWithin(settingsTitle, {"General", "Check for Updates…"})) return std::nullopt;
        return probe.settledWindow(settingsTitle);
    }
};

} // namespace

// Dragged by its title bar from the monitor at 200 % and dropped with the pointer 6 pixels above the bottom
// of the one at 150 %, the settings window is put wholly on that monitor at its scale: openbox left it with
// its title bar below that monitor and its body past the screen's right edge, out of the user's reach, and
// the next drop from there too. Then it takes its own size again back on the first monitor.
TEST_F(BesideAShortMonitor, TheSettingsWindowDroppedLowOnTheShortMonitorLiesWhollyOnIt) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(openSettingsWindow()) << quillmere.output().toStdString();
    const std::optional<QRect> own = movedOnto(first, 0);
    ASSERT_TRUE(own);
    std::optional<QSize> twice;
    for (int drop = 1; drop <= 3; ++drop) {
        const std::optional<QRect> inner = movedOnto(second, own->width() * 2);
        ASSERT_TRUE(inner) << "drop " << drop;
        // Back from the short monitor, the size it had there first.
        if (!twice) twice = inner->size();
        EXPECT_EQ(inner->size(), *twice) << "drop " << drop;
        const std::optional<QRect> frame = probe.framedWindow(settingsTitle);
        ASSERT_TRUE(frame);
        const QPoint grip(frame->center().x(), (frame->top() + inner->top()) / 2);
        // By a whole number of the drag's six steps.
        const QPoint to(4000, 762);
        const QPoint by((to.x() - grip.x()) / 6 * 6, (to.y() - grip.y()) / 6 * 6);
        X11Probe::drag(grip, by);
        ASSERT_TRUE(third.contains(probe.pointer())) << "drop " << drop;
        monitor = third;
        std::optional<QRect> kept, framed;
        EXPECT_TRUE(X11Probe::waitFor(
            [&] {
                kept = probe.settledWindow(settingsTitle);
                framed = probe.framedWindow(settingsTitle);
                return kept && framed && third.contains(*framed) &&
                       std::abs(kept->width() - own->width() * 3 / 2) <= 2;
            },
            10000))
            << "drop " << drop << ": shown " << (kept ? kept->width() : 0) << "x"
            << (kept ? kept->height() : 0) << ", framed at " << (framed ? framed->x() : -1) << ","
            << (framed ? framed->y() : -1) << " " << (framed ? framed->width() : 0) << "x"
            << (framed ? framed->height() : 0);
        EXPECT_TRUE(fitsWithin(settingsTitle, {"General", "Check for Updates…"})) << "drop " << drop;
    }
    const std::optional<QRect> back = movedOnto(first, own->width());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), own->size());
}

namespace {

// A desk of three monitors of different heights and scales, 1440x900 at 100 %, 1920x1080 at 200 % and
// 1366x768 at 150 %, under each window manager, whose title bars drag windows (openbox with a binding for
// it): below the two short ones lies space no monitor shows. Under xfwm4 each monitor has an output of
// Xorg's.
class MixedMonitors : public FittingWindows, public ::testing::WithParamInterface<const char*> {
protected:
    MixedMonitors()
        : FittingWindows({4726, 1080}, {0, 0, 1440, 900}, QString(GetParam()) == "xfwm4") {
        checkedProcesses.append(&again);
    }
    void SetUp() override {
        FittingWindows::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable(manager).isEmpty())
            GTEST_SKIP() << manager.toStdString() << " is not installed (scripts/install-deps)";
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Middle=2;Right=1.5");
        const bool withOutputs = manager == "xfwm4";
        if (withOutputs) ASSERT_TRUE(turnOnOutputs({left, middle, right}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Left", monitorMode(left), withOutputs ? "DUMMY0" : "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Middle", monitorMode(middle), withOutputs ? "DUMMY1" : "none"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Right", monitorMode(right), withOutputs ? "DUMMY2" : "none"}));
        ASSERT_TRUE(trayHost.start(probe));
        QStringList arguments;
        if (manager == "openbox") ASSERT_TRUE(openboxWithMouse(env, arguments));
        ASSERT_TRUE(startWindowManager(manager, arguments));
        Settings settings;
        settings.hasCompletedOnboarding = true;
        ASSERT_TRUE(stored.write(settings));
    }

    // Asks the running program for the settings window, as starting it again does, with the pointer there.
    void askForSettingsAt(QPoint pointer) {
        X11Probe::xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
        ASSERT_TRUE(again.start({}, false));
        EXPECT_EQ(again.waitForExit(), 0);
    }
    // The settings window's frame and the window itself once it has kept still wholly on that monitor, at
    // that width (within 2 pixels); none when that never comes.
    std::optional<std::pair<QRect, QRect>> keptOn(const QRect& area, int width) {
        monitor = area;
        std::optional<QRect> frame, inner;
        const bool kept = X11Probe::waitFor(
            [&] {
                inner = probe.settledWindow(settingsTitle);
                frame = probe.framedWindow(settingsTitle);
                return inner && frame && area.contains(*frame) &&
                       (width == 0 || std::abs(inner->width() - width) <= 2);
            },
            10000);
        if (!kept) {
            std::printf("expected on %d,%d at width %d: window %s, frame %s\n", area.x(), area.y(), width,
                        qPrintable(describe(inner)), qPrintable(describe(frame)));
            return std::nullopt;
        }
        return std::pair(*frame, *inner);
    }
    // Drags the settings window by the middle of its title bar as a hand does, so that the pointer lets go
    // there: a few small moves first (fluxbox takes the first pixel for the start of the drag and moves
    // nothing for it), then the drag by a whole number of its six steps, and a second's stop before the
    // button is let go. The stop is what is tried: a window manager that moves the window only during its
    // drag (xfwm4) keeps it still then, and only the release ends the drag.
    void dropAt(QPoint to) const {
        const std::optional<QRect> frame = probe.framedWindow(settingsTitle);
        const std::optional<QRect> inner = probe.shownWindow(settingsTitle);
        ASSERT_TRUE(frame && inner);
        const QPoint grip(frame->center().x(), (frame->top() + inner->top()) / 2);
        X11Probe::xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
        X11Probe::xdotool({"mousedown", "1"});
        const QPoint small[] = {{1, 0}, {1, 1}, {2, 1}};
        QPoint moved;
        for (const QPoint by : small) {
            X11Probe::xdotool({"mousemove_relative", "--", QString::number(by.x()), QString::number(by.y())});
            moved += by;
        }
        const QPoint by((to.x() - grip.x() - moved.x()) / 6, (to.y() - grip.y() - moved.y()) / 6);
        for (int step = 0; step < 6; ++step)
            X11Probe::xdotool({"mousemove_relative", "--", QString::number(by.x()), QString::number(by.y())});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        X11Probe::xdotool({"mouseup", "1"});
    }
    static QString describe(const std::optional<QRect>& rect) {
        return rect ? QStringLiteral("%1x%2 at %3,%4")
                          .arg(rect->width())
                          .arg(rect->height())
                          .arg(rect->x())
                          .arg(rect->y())
                    : QStringLiteral("none");
    }

    const QString manager = GetParam();
    const QRect left{0, 0, 1440, 900}, middle{1440, 0, 1920, 1080}, right{3360, 0, 1366, 768};
    QuillmereProcess again;
};

} // namespace

// Dropped by its title bar from the middle monitor where no monitor shows, below the left monitor or the
// right one, or onto an edge of either, the settings window ends wholly on the monitor under the pointer,
// else the nearest, at that monitor's scale; dragged back onto the middle monitor each time, it has the size
// it opened at there.
TEST_P(MixedMonitors, TheSettingsWindowDroppedAnywhereEndsWhollyOnTheMonitorNearestThePointer) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_NO_FATAL_FAILURE(askForSettingsAt(middle.center()));
    const auto first = keptOn(middle, 0);
    ASSERT_TRUE(first);
    // Dragged there as the user would: under i3 a move by another program from the middle monitor onto the
    // left one is at times undone.
    ASSERT_NO_FATAL_FAILURE(dropAt({700, 300}));
    const auto own = keptOn(left, 0);
    ASSERT_TRUE(own);
    const int width = own->second.width();
    EXPECT_LE(std::abs(first->second.width() - width * 2), 2);
    // Dropped low, it is moved up only as far as it takes, not to the monitor's top (on the right monitor it
    // is cut to the monitor's height): as far as the widest frame seen takes (openbox's resize handle).
    const struct {
        const char* what;
        QPoint pointer;
        QRect monitor;
        int width;
        bool low;
    } drops[] = {
        {"below the left monitor", {700, 1000}, left, width, true},
        {"below the right monitor", {4000, 900}, right, width * 3 / 2, false},
        {"onto the left monitor's right edge", {1430, 300}, left, width, false},
        {"onto the left monitor's bottom edge", {700, 890}, left, width, true},
        {"onto the right monitor's right edge", {4700, 300}, right, width * 3 / 2, false},
        {"onto the right monitor's bottom edge", {4000, 762}, right, width * 3 / 2, false},
    };
    for (const auto& drop : drops) {
        ASSERT_NO_FATAL_FAILURE(dropAt(drop.pointer));
        const auto kept = keptOn(drop.monitor, drop.width);
        EXPECT_TRUE(kept) << drop.what;
        if (kept)
            std::printf("%s, dropped %s: frame %s, window %s\n", GetParam(), drop.what,
                        qPrintable(describe(kept->first)), qPrintable(describe(kept->second)));
        if (kept && drop.low) {
            EXPECT_LE(std::abs(kept->first.bottom() - drop.monitor.bottom()), 8)
                << drop.what << ": frame " << describe(kept->first).toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(dropAt({2400, 400}));
        const auto back = keptOn(middle, width * 2);
        ASSERT_TRUE(back) << "back from " << drop.what;
        std::printf("%s, back from %s: frame %s, window %s\n", GetParam(), drop.what,
                    qPrintable(describe(back->first)), qPrintable(describe(back->second)));
        EXPECT_LE(std::abs(back->second.height() - first->second.height()), 2)
            << "back from " << drop.what << ": " << describe(back->second).toStdString() << ", first "
            << describe(first->second).toStdString();
    }
}

// Asked for with the pointer on a monitor (by starting the program again), the settings window opens wholly
// on that monitor, and with the pointer where no monitor shows, on the one nearest it (i3 opens it on the
// monitor it has the focus on), at that monitor's scale: at 200 % twice as wide as at 100 %, at 150 % half as
// wide again.
TEST_P(MixedMonitors, TheSettingsWindowOpensAtTheScaleOfTheMonitorItOpensOn) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const struct {
        QRect monitor;
        double scale;
        QPoint at;
    } monitors[] = {{left, 1, left.center()},
                    {middle, 2, middle.center()},
                    {right, 1.5, right.center()},
                    {right, 1.5, {4000, 900}},
                    {middle, 2, middle.center()}};
    std::optional<double> units;
    for (const auto& [expected, scale, at] : monitors) {
        ASSERT_NO_FATAL_FAILURE(askForSettingsAt(at));
        std::optional<QRect> opened;
        const auto* on = &monitors[0];
        EXPECT_TRUE(X11Probe::waitFor([&] {
            opened = probe.settledWindow(settingsTitle);
            const std::optional<QRect> frame = probe.framedWindow(settingsTitle);
            on = std::find_if(std::begin(monitors), std::end(monitors),
                              [&](const auto& each) { return frame && each.monitor.contains(*frame); });
            return opened && on != std::end(monitors);
        })) << "with the pointer at "
            << scale << ": " << describe(opened).toStdString();
        if (on == std::end(monitors)) continue;
        if (manager != "i3") {
            EXPECT_EQ(on->monitor, expected)
                << "pointer at " << at.x() << "," << at.y() << ": " << describe(opened).toStdString();
        }
        std::printf("%s, pointer at %g, opened at %g: window %s\n", GetParam(), scale, on->scale,
                    qPrintable(describe(opened)));
        if (!units) units = opened->width() / on->scale;
        EXPECT_LE(std::abs(opened->width() - *units * on->scale), 2)
            << describe(opened).toStdString() << " at " << on->scale << ", " << *units << " units wide";
        ASSERT_TRUE(probe.closeWindow(settingsTitle));
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(settingsTitle); }, 10000));
    }
}

// Destroyed by another program, the settings window is forgotten: the global shortcuts it paused are back,
// and the tray's Settings… opens a new one.
TEST_P(MixedMonitors, TheSettingsWindowDestroyedByAnotherProgramOpensAgainFromTheTray) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.superShiftKeyFree("Up"); }, 10000));
    ASSERT_TRUE(openSettingsWindow());
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.superShiftKeyFree("Up"); }, 10000))
        << "the shortcuts rest while the settings window shows";
    const bool destroyed = X11Probe::waitFor([] {
        return X11Probe::xdotool(
            {"search", "--onlyvisible", "--name", "^" + settingsTitle + "$", "windowclose"});
    });
    ASSERT_TRUE(destroyed);
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(settingsTitle); }, 10000));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.superShiftKeyFree("Up"); }, 10000))
        << "the shortcuts are back";
    EXPECT_TRUE(openSettingsWindow()) << quillmere.output().toStdString();
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto frame = probe.framedWindow(settingsTitle);
        return frame && (left.contains(*frame) || middle.contains(*frame) || right.contains(*frame));
    })) << "wholly on a monitor: "
        << describe(probe.framedWindow(settingsTitle)).toStdString();
}

// Setup destroyed by another program asks whether to start it again at launch: the question stands wholly
// on the monitor under the pointer, at that monitor's scale (at 200 % twice as wide as at 100 %), not on
// setup's monitor or at its pixel size, each time.
TEST_P(MixedMonitors, TheClosingQuestionOfSetupDestroyedByAnotherProgramOpensOnThePointersMonitor) {
    Settings settings;
    settings.hasCompletedOnboarding = false;
    ASSERT_TRUE(stored.write(settings));
    const QString questionTitle = QStringLiteral("Quillmere");
    const struct {
        QRect setupOn, pointerOn;
        double scale;
    } rounds[] = {{middle, left, 1}, {left, middle, 2}, {middle, left, 1}, {left, middle, 2}};
    std::optional<double> units;
    X11Probe::xdotool(
        {"mousemove", QString::number(middle.center().x()), QString::number(middle.center().y())});
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    for (const auto& round : rounds) {
        // Asked for on the other monitor (i3 opens it on the monitor it has the focus on).
        if (!probe.shownWindow(setupTitle)) ASSERT_NO_FATAL_FAILURE(askForSettingsAt(round.setupOn.center()));
        ASSERT_TRUE(X11Probe::waitFor(
            [&] {
                const std::optional<QRect> frame = probe.framedWindow(setupTitle);
                return probe.settledWindow(setupTitle) && frame &&
                       (left.contains(*frame) || middle.contains(*frame) || right.contains(*frame));
            },
            10000))
            << "setup: " << describe(probe.framedWindow(setupTitle)).toStdString();
        X11Probe::xdotool({"mousemove", QString::number(round.pointerOn.center().x()),
                           QString::number(round.pointerOn.center().y())});
        ASSERT_TRUE(X11Probe::waitFor([] {
            return X11Probe::xdotool(
                {"search", "--onlyvisible", "--name", "^" + setupTitle + "$", "windowclose"});
        }));
        std::optional<QRect> question, frame;
        const bool there = X11Probe::waitFor(
            [&] {
                question = probe.settledWindow(questionTitle);
                frame = probe.framedWindow(questionTitle);
                return question && frame && round.pointerOn.contains(*frame);
            },
            10000);
        EXPECT_TRUE(there) << "pointer on " << round.pointerOn.x() << ": question "
                           << describe(question).toStdString() << ", frame " << describe(frame).toStdString();
        if (there) {
            std::printf("%s, question with the pointer at %g: frame %s, window %s\n", GetParam(), round.scale,
                        qPrintable(describe(frame)), qPrintable(describe(question)));
            if (!units) units = question->width() / round.scale;
            EXPECT_LE(std::abs(question->width() - *units * round.scale), 2)
                << describe(question).toStdString() << " at " << round.scale << ", " << *units
                << " units wide";
        }
        // Cancel: setup, gone, stays closed, and opens anew at the next round.
        ASSERT_TRUE(probe.sendKey(questionTitle, "Escape"));
        ASSERT_TRUE(X11Probe::waitFor(
            [&] { return !probe.shownWindow(questionTitle) && !probe.shownWindow(setupTitle); }, 10000));
    }
}

// The settings window, opened from the tray and then on each monitor, and setup, opened on each monitor,
// never show their title bars above the screen, not even at the first place the window manager gives them:
// every place their frames take while shown is seen.
TEST_P(MixedMonitors, TheSettingsWindowAndSetupShowTheirTitleBarsOnTheScreenFromTheFirstFrame) {
    probe.followNewWindows();
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const auto shownOnScreen = [&](const QString& title, const QString& how) {
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.settledWindow(title).has_value(); }, 10000))
            << title.toStdString();
        // Asked again should the window be made anew meanwhile.
        QList<QRect> places;
        EXPECT_TRUE(X11Probe::waitFor([&] { return !(places = probe.shownPlaces(title)).isEmpty(); }, 10000))
            << title.toStdString();
        for (const QRect& place : places)
            EXPECT_GE(place.top(), 0) << title.toStdString() << " " << how.toStdString() << ": shown at "
                                      << describe(place).toStdString();
    };
    // i3 opens each on the monitor it has the focus on.
    const QRect monitors[] = {left, middle, right, middle};
    ASSERT_TRUE(openSettingsWindow());
    ASSERT_NO_FATAL_FAILURE(shownOnScreen(settingsTitle, "from the tray"));
    for (const QRect& monitor : monitors) {
        ASSERT_TRUE(probe.closeWindow(settingsTitle));
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(settingsTitle); }, 10000));
        ASSERT_NO_FATAL_FAILURE(askForSettingsAt(monitor.center()));
        ASSERT_NO_FATAL_FAILURE(shownOnScreen(settingsTitle, QStringLiteral("asked on %1").arg(monitor.x())));
    }
    // Setup, while it is not done, is what the program started again opens.
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    Settings settings;
    settings.hasCompletedOnboarding = false;
    settings.shouldReopenOnboarding = false;
    ASSERT_TRUE(stored.write(settings));
    ASSERT_TRUE(quillmere.start());
    // Started once it shows its icon: until then, the program started again would run on its own.
    ASSERT_TRUE(TrayHost::settledIcon(probe));
    // The middle monitor first: the first window a program opens comes before any frame it has seen, on
    // the monitor where a title bar has the least room.
    for (const QRect& monitor : {middle, left, right, middle}) {
        ASSERT_NO_FATAL_FAILURE(askForSettingsAt(monitor.center()));
        ASSERT_NO_FATAL_FAILURE(shownOnScreen(setupTitle, QStringLiteral("asked on %1").arg(monitor.x())));
        // Closed as the user would, and asked whether to start it again at launch: yes.
        ASSERT_TRUE(probe.closeWindow(setupTitle));
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow("Quillmere").has_value(); }, 10000));
        ASSERT_TRUE(probe.sendKey("Quillmere", "Return"));
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(setupTitle); }, 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MixedMonitors,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3"), nameOfManager);
