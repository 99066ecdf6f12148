#pragma once

#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "e2e/AccessibleNode.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// The window that holds the items beside the pointer.
inline const QString overlayTitle = QStringLiteral("Quillmere pointer items");
// The settings window and first-time setup.
inline const QString settingsTitle = QStringLiteral("Settings");
inline const QString setupTitle = QStringLiteral("First Time Setup");
// What setup shows, step by step as Next leads through it: each step's title, or How It Works' tab.
inline const QStringList setupStepTitles{"Welcome!",
                                         "Track Apps",
                                         "Customize",
                                         "Control",
                                         "Grant System Permissions",
                                         "Pick the apps you'd like to monitor",
                                         "Show the time or date",
                                         "Set your layout",
                                         "Visibility and transparency options",
                                         "Set keyboard shortcuts",
                                         "Help us improve Quillmere",
                                         "You're All Set!"};
// The arrow image is 24 pixels wide when no pointer theme or size is set.
inline constexpr double arrowWidth = 24;

// The real program on the test's X display, with a fresh home and settings file of its own; it is stopped
// after each test and must exit cleanly. A test fails when the program writes an error line or a warning
// of Qt or of a library to standard error that the test did not declare with expectStderr().
class E2eFixture : public ::testing::Test {
public:
    // The lines of standard error that fail a test unless expected: our own lines at the error level,
    // Qt's warnings and a library's "…-WARNING **" or "error:" lines. Our info, debug and warning lines
    // (a refused shortcut, say) are the program's own business.
    static bool isProblemLine(const QString& line);

protected:
    enum class Needs { nothing, display, accessibility };
    // With ownScreens the program and the probe use an Xvfb of the test's own with those screens; with
    // screenWithOutputs instead an Xorg of the test's own with a screen of that size, whose RandR outputs
    // the test turns on with xrandr (PrivateXServer::startWithOutputs).
    explicit E2eFixture(Needs needs = Needs::display, const QStringList& ownScreens = {},
                        QSize screenWithOutputs = {});

    // Skips without a display, or without the accessibility bus when the test reads windows through it.
    void SetUp() override;
    void TearDown() override;

    // Starts a tray and the program, and waits until the program's icon sits in the tray.
    void startWithTrayIcon();
    // Writes the settings, starts the program and waits until its items are shown.
    void startShowingItems(const Settings& settings = StoredSettings::itemsWithClock());
    // Waits until the program has printed that line on standard output.
    bool printed(const QString& line, int timeoutMs = 5000);
    // The window of the items beside the pointer, while it is shown.
    std::optional<QRect> itemsWindow() const { return probe.shownWindow(overlayTitle); }
    // Moves the pointer there by relative motion at the end (which the program sees); returns where it ended.
    QPoint nudge(QPoint to) const;
    // The running program as a screen reader finds it; none until it is on the accessibility bus.
    std::optional<AccessibleNode> accessibleProgram() const;
    // The element of that role (empty for any) and name in one of the running program's windows that show,
    // as a screen reader finds it.
    std::optional<AccessibleNode> programNode(const QString& role, const QString& name) const;
    // The element of that role and name below under, waited for up to 10 s; when it never comes, says on
    // standard error what was looked for, and where.
    static std::optional<AccessibleNode> control(const AccessibleNode& under, const QString& role,
                                                 const QString& name, CallSite where = {});
    // True when no element below window reports showing inside a hidden one, waited for up to 10 s; else
    // a failure lists them.
    static ::testing::AssertionResult nothingShownInsideHidden(const AccessibleNode& window);
    // Clicks the middle of the element until the condition holds (waited for as long as that after each
    // click), three times at most. A list a click opens closes again at once when the program takes the
    // click for a held press (its release handled late on a busy machine), and a window still settling at
    // a new size can move the element from under a click: a person clicks again.
    static bool clickUntil(const AccessibleNode& element, const std::function<bool()>& condition,
                           int timeoutMs = 3000, CallSite where = {});
    // Chooses "Settings…" in the tray menu (after startWithTrayIcon) and finds the window as a screen
    // reader does; none when it did not come up.
    std::optional<AccessibleNode> openSettingsWindow();
    // Chooses the item that many rows up from the bottom of the tray menu (Quit is 1), again if the menu
    // missed the keys, until the window of that title shows.
    bool chooseFromTrayMenu(int rowFromBottom, const QString& title) const;
    // Minimises the program's window of that title once the program itself sees it active: Qt asks the
    // window manager to activate a window when it is mapped, and that request would undo a minimise sent
    // before it. True once the window is no longer shown (asked again if it came back); false when it never
    // became active or stayed shown.
    bool minimiseOnceActive(const QString& title) const;

    // Starts that window manager (openbox, fluxbox, icewm, xfwm4 or i3) on the test's own display (with
    // ownScreens) and waits until it manages windows; it is stopped after the test. Arguments, when given,
    // replace the ones it is started with here (openbox's and i3's configuration files, icewm's
    // preferences).
    bool startWindowManager(const QString& manager = QStringLiteral("openbox"),
                            const QStringList& arguments = {});

    // Runs xrandr with those arguments on the test's display; whether it succeeded.
    static bool xrandr(const QStringList& arguments);

    // A problem line on standard error that this test provokes on purpose (say why where it is called).
    void expectStderr(const QRegularExpression& line);
    // Turns the timer switch on for the program's next start. Until a test writes it, the Clock app's
    // store is missing, which the timer reader reports.
    void turnOnTimers();

    TempEnv env;

private:
    // Before the probe, which connects to the display they set up.
    PrivateXServer ownServer;
    bool ownDisplay;

protected:
    StoredSettings stored{env.configHome()};
    X11Probe probe;
    QuillmereProcess quillmere;
    TrayHost trayHost;
    // Set by startWithTrayIcon().
    std::optional<QRect> icon;
    // The runs of the program whose standard error is checked; a suite that starts another adds it.
    QList<QuillmereProcess*> checkedProcesses{&quillmere};

private:
    bool startOwnServer(const QStringList& screens, QSize screenWithOutputs);
    void expectCleanStderr(QuillmereProcess& process);

    Needs needs;
    // What the test's own server is, when it has one; said when it could not start.
    QString ownServerName;
    QProcess windowManager;
    QList<QRegularExpression> expectedStderr;
};
