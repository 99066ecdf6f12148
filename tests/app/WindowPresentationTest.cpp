/*
 * Checks how WindowPresenter opens, reuses, restores and lets go of its windows, and where a
 * Popover places itself. A test puts fakes into shell.factories before it asks the presenter for a
 * window; the fakes then log or count what is done to them. The presenter receives each controller
 * as a unique_ptr, so a test that wants to look inside keeps a plain pointer beside it. Tests
 * report a window's closing themselves, through onWindowClose or onboardingDidComplete. Some
 * effects arrive only once the event loop runs, which is why those are waited for.
 */
#include "Shell.h"
#include "app/Popover.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// The widget is a member, so the pointer from window() is good only while the controller lives.
class FakeOnboarding : public OnboardingWindowController {
public:
    QWidget* window() override { return &widget; }
    QWidget widget;
};

// Writes each call, and its own destruction, to a log it does not own. The log has to outlive the
// controller, even when that is destroyed late.
class FakePrefs : public PrefsWindowController {
public:
    explicit FakePrefs(QStringList* log)
        : log(log) {}
    ~FakePrefs() override { log->append("destroyed"); }
    QWidget* window() override { return &widget; }
    // Accepts one panel and refuses others, but logs the request before answering, so a refused
    // one can be checked too.
    bool selectPanel(const QString& id) override {
        log->append("select " + id);
        return id == "qm.prefs.general";
    }
    void setStartupPanelID(const QString& id) override { log->append("startup " + id); }
    QWidget widget;
    QStringList* log;
};

// Notes the order of the presenter's calls and counts the requests to close, which it grants only
// when closesAtOnce is set.
class FakePermissionsPanel : public PermissionsPanel {
public:
    // Ends up true only if the last call passed true and came before view() was first asked for.
    void setExclusive(bool value) override { exclusiveBeforeView = value && !viewMade; }
    QWidget* view() override {
        viewMade = true;
        return new QWidget;
    }
    void requestClose() override {
        ++closeRequests;
        // Runs inside the request itself, so the popover is closed while it is still asking.
        // closePopover has to be set by then.
        if (closesAtOnce) closePopover();
    }
    bool viewMade = false;
    int closeRequests = 0;
    bool closesAtOnce = false;
    bool exclusiveBeforeView = false;
};

class Presentation : public ::testing::Test {
protected:
    Presentation() { AppConfig::shared().loadSettings(); }
    // ShortcutManager is shared between tests, so one that ends with setup still open must not
    // leave the shortcuts paused for the next. This body runs before the shell is destroyed.
    ~Presentation() override {
        if (ShortcutManager::shared().isPaused) ShortcutManager::shared().resumeAll();
    }
    // Outlives the shell, whose windows may write to it as they go.
    QStringList closedLog;
    TempEnv env;
    Shell shell;
    WindowPresenter& windows = shell.windows;
    WindowFactories& factories = shell.factories;
};
} // namespace

// No factory is set here, and the presenter ends up without a controller. Had it paused the
// shortcuts on the way, there would be no window whose closing turns them on again.
TEST_F(Presentation, SetupThatCannotLoadLeavesTheShortcutsOn) {
    windows.showOnboardingWizard();
    EXPECT_FALSE(windows.isOnboardingActive());
    EXPECT_FALSE(ShortcutManager::shared().isPaused);
    EXPECT_FALSE(windows.onboardingWindowController());
}

TEST_F(Presentation, SetupPausesTheShortcutsUntilItsWindowCloses) {
    FakeOnboarding* shown = nullptr;
    factories.onboarding = [&shown] {
        auto controller = std::make_unique<FakeOnboarding>();
        // Taken before the unique_ptr is handed over; it stays good for as long as the presenter
        // keeps the controller.
        shown = controller.get();
        return controller;
    };
    windows.showOnboardingWizard();
    EXPECT_TRUE(windows.isOnboardingActive());
    EXPECT_TRUE(ShortcutManager::shared().isPaused);
    ASSERT_EQ(windows.onboardingWindowController(), shown);
    EXPECT_TRUE(shown->widget.isVisible());

    windows.onboardingDidComplete(); // closed without finishing
    EXPECT_FALSE(windows.isOnboardingActive());
    EXPECT_FALSE(ShortcutManager::shared().isPaused);
    EXPECT_FALSE(shell.items.cursorAppsWindowController()) << "features stay off until setup is finished";

    AppConfig::shared().settings.hasCompletedOnboarding = true;
    AppConfig::shared().settings.cursorAppListActive = true;
    // Memory and file both say that setup is finished before the presenter is told.
    AppConfig::shared().writeSettings();
    windows.onboardingDidComplete();
    EXPECT_TRUE(shell.items.cursorAppsWindowController()) << "finishing setup turns the items on";
    // The items are showing, so this toggle hides them again before the test ends.
    shell.items.toggleAppActivityIconsAction({});
}

// Its controller may be running the close question; replacing it would pull the window from under it.
TEST_F(Presentation, OpeningSetupWhileItIsOpenBringsThatOneForward) {
    int made = 0;
    factories.onboarding = [&made] {
        ++made;
        return std::make_unique<FakeOnboarding>();
    };
    windows.showOnboardingWizard();
    OnboardingWindowController* open = windows.onboardingWindowController();
    ASSERT_TRUE(open);
    // Minimised so that bringing the window forward has an effect that can be seen: the second
    // call must restore it.
    open->window()->showMinimized();
    windows.showOnboardingWizard();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(windows.onboardingWindowController(), open);
    EXPECT_FALSE(open->window()->isMinimized());
    EXPECT_TRUE(windows.isOnboardingActive());

    // Hiding the window stands for the user's closing it; the call after it tells the presenter,
    // which then lets a second controller be made.
    open->window()->hide();
    windows.onboardingDidComplete();
    windows.showOnboardingWizard();
    EXPECT_EQ(made, 2) << "a closed setup opens anew";
    windows.onboardingDidComplete();
}

// A second start of the program asks for its way in: what the tray menu would offer.
TEST_F(Presentation, ASecondStartOpensSetupUntilItIsDoneThenTheSettings) {
    QStringList log;
    factories.onboarding = [&log] {
        log << "setup";
        return std::make_unique<FakeOnboarding>();
    };
    factories.prefs = [&log] { return std::make_unique<FakePrefs>(&log); };
    windows.showWayIn();
    // Compares the whole log, so this also shows that the settings window was not made.
    EXPECT_EQ(log, QStringList{"setup"});
    windows.onboardingWindowController()->window()->hide();
    windows.onboardingDidComplete();

    AppConfig::shared().settings.hasCompletedOnboarding = true;
    AppConfig::shared().writeSettings();
    windows.showWayIn();
    EXPECT_EQ(log.last(), "startup qm.prefs.general");
    EXPECT_TRUE(windows.prefsWindowController()->window()->isVisible());
    windows.prefsWindowController()->onWindowClose();
    // The controller goes only after the event loop has run. Without this wait it could write to
    // log after the test's local variables are gone.
    EXPECT_TRUE(waitUntil([&] { return log.last() == "destroyed"; }));
}

TEST_F(Presentation, TheSettingsWindowIsReusedUntilItCloses) {
    QStringList log;
    int made = 0;
    factories.prefs = [&] {
        ++made;
        return std::make_unique<FakePrefs>(&log);
    };
    windows.openSettingsWindow("qm.prefs.general");
    ASSERT_TRUE(windows.prefsWindowController());
    // A new window is given its panel as the startup panel; one already open is asked to select it
    // instead, as the unknown panel below shows.
    EXPECT_EQ(log, QStringList{"startup qm.prefs.general"});
    windows.prefsWindowController()->window()->showMinimized();
    // FakePrefs refuses this panel, and the window must come forward all the same.
    windows.openSettingsWindow("qm.prefs.unknown");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log.last(), "select qm.prefs.unknown");
    EXPECT_FALSE(windows.prefsWindowController()->window()->isMinimized());

    QWidget* window = windows.prefsWindowController()->window();
    window->showMaximized();
    windows.openSettingsWindow("qm.prefs.general");
    EXPECT_TRUE(window->isMaximized()) << "only a minimised window is restored";

    windows.prefsWindowController()->onWindowClose();
    // The presenter stops offering the controller at once, though it is destroyed only later, from
    // the event loop.
    EXPECT_FALSE(windows.prefsWindowController());
    EXPECT_TRUE(waitUntil([&] { return log.last() == "destroyed"; }));
    windows.openSettingsWindow("qm.prefs.general");
    EXPECT_EQ(made, 2) << "a closed window is made anew";
    // Its destructor writes to the log, which ends here.
    windows.prefsWindowController()->onWindowClose();
    EXPECT_TRUE(waitUntil([&] { return log.last() == "destroyed"; }));
}

// Quitting right after the settings window closed drops the queued calls; none of them may own the window,
// whose widgets would then be destroyed while Qt holds its queue, which deadlocks.
TEST_F(Presentation, AClosedSettingsWindowGoesWithThePresenterWhenTheProgramQuitsFirst) {
    factories.prefs = [this] { return std::make_unique<FakePrefs>(&closedLog); };
    windows.openSettingsWindow("qm.prefs.general");
    windows.prefsWindowController()->onWindowClose();
    EXPECT_FALSE(windows.prefsWindowController());
    // A null receiver drops the queued events of all objects, as if the program quit before the
    // event loop ran again.
    QCoreApplication::removePostedEvents(nullptr);
    EXPECT_FALSE(closedLog.contains("destroyed")) << "kept until the presenter goes";
}

TEST_F(Presentation, AWindowKeepsTheSizeItsOwnCodeChose) {
    factories.onboarding = [] {
        auto controller = std::make_unique<FakeOnboarding>();
        // Its contents alone would make it much smaller.
        (new QVBoxLayout(&controller->widget))->addWidget(new QLabel(QStringLiteral("Welcome")));
        controller->widget.resize(640, 480);
        return controller;
    };
    windows.showOnboardingWizard();
    ASSERT_TRUE(windows.onboardingWindowController());
    // A presenter that fitted the window to its contents before showing it would lose the 640 by
    // 480 set in the factory.
    EXPECT_EQ(windows.onboardingWindowController()->window()->size(), QSize(640, 480));
}

TEST_F(Presentation, FeedbackOpensANewWindowEachTime) {
    int made = 0;
    factories.feedback = [&made] {
        ++made;
        auto* window = new QWidget;
        // The test keeps no pointer to these windows: closing them all at the end is what frees
        // them.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
    windows.sendFeedbackAction();
    windows.sendFeedbackAction();
    EXPECT_EQ(made, 2);
    QApplication::closeAllWindows();
}

TEST_F(Presentation, ThePermissionsPanelShowsExclusiveInAPopoverUntilItClosesIt) {
    FakePermissionsPanel* panel = nullptr;
    factories.permissions = [&panel] {
        auto made = std::make_unique<FakePermissionsPanel>();
        panel = made.get();
        return made;
    };
    windows.showPermissionsPopover();
    // Checks that the factory, too, has not run yet, not just that nothing is visible.
    EXPECT_FALSE(panel) << "the popover comes half a second later";
    ASSERT_TRUE(waitUntil([&] { return windows.popover() && windows.popover()->isVisible(); }));
    ASSERT_TRUE(panel);
    // The panel must know that it is exclusive before its view is built.
    EXPECT_TRUE(panel->exclusiveBeforeView);
    ASSERT_TRUE(bool(panel->closePopover));
    // Closing is passed on as a request. The panel does not grant it yet, so the popover has to
    // stay visible.
    windows.popover()->close(); // what the window manager's close and its keys come to
    ASSERT_TRUE(waitUntil([&] { return panel->closeRequests == 1; })) << "the panel is asked";
    EXPECT_TRUE(windows.popover() && windows.popover()->isVisible()) << "and only the panel closes it";
    panel->closesAtOnce = true; // nothing is missing any more
    // This time the panel calls closePopover while it is being asked, so the popover has to cope
    // with being closed in the middle of handling a close.
    windows.popover()->close();
    EXPECT_TRUE(waitUntil([&] { return !(windows.popover() && windows.popover()->isVisible()); }))
        << "a panel that closes at once while asked closes it";
    EXPECT_FALSE(windows.popover() && windows.popover()->isVisible());
}

TEST(Popover, OriginBesideTheTrayIconOrInTheTopRightCorner) {
    const QRect screen(0, 0, 1440, 900);
    const QSize size(300, 200);
    // Without an icon the popover keeps 4 pixels from the corner: 1440 - 300 - 4 = 1136. Below an
    // icon at 700 it is centred on QRect's middle, 711, so x is 711 - 150 = 561, and y is 24 + 4 =
    // 28. Above a bottom panel y is 876 - 200 - 4 = 672. At the right edge centring would give
    // 1429 - 150 = 1279, which is held to 1440 - 300 = 1140.
    struct Case {
        std::optional<QRect> anchor;
        QPoint origin;
    } cases[] = {
        {std::nullopt, {1136, 4}},
        {QRect(700, 0, 24, 24), {561, 28}},    // top panel: below the icon
        {QRect(700, 876, 24, 24), {561, 672}}, // bottom panel: above it
        {QRect(1420, 0, 20, 24), {1140, 28}},  // kept on screen at the right edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(Popover::origin(size, c.anchor, screen), c.origin);
}

// A tray on a busy machine takes the icon in only after the popover has shown: the popover goes to the icon
// once it stands in the tray, and stays where the user puts it.
TEST(Popover, FollowsTheTrayIconToItsPlaceUntilTheUserMovesIt) {
    std::optional<QRect> icon;
    auto* content = new QLabel(QStringLiteral("Permissions"));
    auto* popover = new Popover(content);
    // The lambda reads icon by reference, so later changes to the variable are what the popover
    // sees when it asks again.
    popover->showRelativeTo([&icon] { return icon; });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(popover->pos(), Popover::origin(popover->size(), std::nullopt, screen)) << "no icon yet";

    icon = QRect(screen.center().x(), screen.top(), 24, 24);
    const QPoint byTheIcon = Popover::origin(popover->size(), icon, screen);
    EXPECT_TRUE(waitUntil([&] { return popover->pos() == byTheIcon; }));

    const QPoint putByTheUser = byTheIcon + QPoint(-40, 60);
    popover->move(putByTheUser);
    // The icon moves after the user has placed the popover. One that still followed it would leave
    // its place within the second that is watched.
    icon->translate(-100, 0);
    EXPECT_TRUE(staysFalseFor([&] { return popover->pos() != putByTheUser; }, 1000));
    popover->performClose();
}
