#include "e2e/E2eFixture.h"

#include "platform/common/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <cstdio>

E2eFixture::E2eFixture(Needs needs, const QStringList& ownScreens, QSize screenWithOutputs)
    : ownDisplay(startOwnServer(ownScreens, screenWithOutputs))
    , needs(needs)
    , ownServerName(screenWithOutputs.isValid() ? "Xorg with its dummy driver (scripts/install-deps)"
                    : ownScreens.isEmpty()      ? ""
                                                : "Xvfb") {
    // A login session always has a runtime folder (scripts/test sets one); without it Qt warns at each start.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = env.root() + "/runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.set("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
}

bool E2eFixture::startOwnServer(const QStringList& screens, QSize screenWithOutputs) {
    const bool started = screenWithOutputs.isValid() ? ownServer.startWithOutputs(screenWithOutputs)
                                                     : !screens.isEmpty() && ownServer.start(screens);
    if (started) env.set("DISPLAY", ownServer.display());
    return started;
}

void E2eFixture::SetUp() {
    if (!ownServerName.isEmpty() && !ownDisplay) GTEST_SKIP() << "needs " << ownServerName.toStdString();
    if (needs == Needs::nothing) return;
    if (!probe.ok()) GTEST_SKIP() << "needs an X display";
    if (needs == Needs::accessibility && qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        GTEST_SKIP() << "needs the accessibility bus of scripts/session";
}

void E2eFixture::TearDown() {
    for (QuillmereProcess* process : checkedProcesses) {
        EXPECT_FALSE(process->crashed()) << "the program crashed";
        if (process->running()) {
            EXPECT_EQ(process->stop(SIGTERM), 0);
        }
        expectCleanStderr(*process);
    }
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        windowManager.waitForFinished();
    }
}

bool E2eFixture::startWindowManager(const QString& manager, const QStringList& arguments) {
    // Window managers quit or look bare when they find no theme, and the test's own data folders hold none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // xfwm4 is a GTK program: off the accessibility bus, where its events reach the test's reader while it
    // waits for an answer of ours, and libatspi, asking xfwm4 within that wait, stops for good.
    environment.insert("NO_AT_BRIDGE", "1");
    windowManager.setProcessEnvironment(environment);
    const QHash<QString, QStringList> stock{
        {"openbox", {"--config-file", QUILLMERE_SOURCE_DIR "/scripts/openbox-test-rc.xml"}},
        {"icewm", {"-c", QUILLMERE_SOURCE_DIR "/scripts/icewm-test-preferences"}},
        {"xfwm4", {"--compositor=off"}},
        {"i3", {"-c", QUILLMERE_SOURCE_DIR "/scripts/i3-test-config"}},
    };
    windowManager.start(manager, arguments.isEmpty() ? stock.value(manager) : arguments);
    return windowManager.waitForStarted() && X11Probe::waitFor([] {
               QProcess xprop;
               xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
               return xprop.waitForFinished(stretchedDeadline(5000)) &&
                      xprop.readAllStandardOutput().contains("window id");
           });
}

void E2eFixture::startWithTrayIcon() {
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(icon = TrayHost::settledIcon(probe)) << quillmere.output().toStdString();
}

void E2eFixture::startShowingItems(const Settings& settings) {
    ASSERT_TRUE(stored.write(settings));
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
        << quillmere.output().toStdString();
}

bool E2eFixture::printed(const QString& line, int timeoutMs) {
    return X11Probe::waitFor([&] { return quillmere.output().contains(line); }, timeoutMs);
}

QPoint E2eFixture::nudge(QPoint to) const {
    X11Probe::xdotool({"mousemove", QString::number(to.x() - 3), QString::number(to.y() - 3)});
    X11Probe::xdotool({"mousemove_relative", "--", "3", "3"});
    return probe.pointer();
}

std::optional<AccessibleNode> E2eFixture::control(const AccessibleNode& under, const QString& role,
                                                  const QString& name, CallSite where) {
    std::optional<AccessibleNode> found;
    // A pane built for the first time on a busy machine can take seconds to reach the screen reader.
    if (!X11Probe::waitFor([&] { return (found = under.find(role, name)).has_value(); }, 10000, where))
        std::fprintf(stderr, "%s:%u: no %s named \"%s\" below %s\n", where.file, where.line,
                     role.isEmpty() ? "element" : qPrintable(role), qPrintable(name),
                     under.described().c_str());
    return found;
}

std::optional<AccessibleNode> E2eFixture::accessibleProgram() const {
    return AccessibleNode::application(QStringLiteral("Quillmere"), quillmere.processId());
}

std::optional<AccessibleNode> E2eFixture::programNode(const QString& role, const QString& name) const {
    const std::optional<AccessibleNode> app = accessibleProgram();
    if (!app) return std::nullopt;
    // Only in windows that show: a window of ours that just closed stays a moment, hidden, while a reader
    // may hold keys for it, and a quick reopen lists it before the new one of the same name.
    for (const AccessibleNode& window : app->children())
        if (window.hasState("showing"))
            if (std::optional<AccessibleNode> found = window.find(role, name)) return found;
    return std::nullopt;
}

::testing::AssertionResult E2eFixture::nothingShownInsideHidden(const AccessibleNode& window) {
    std::vector<std::pair<AccessibleNode, AccessibleNode>> wrong;
    // A walk takes a while, and a pane just chosen or a step just come may still be changing under it.
    if (X11Probe::waitFor([&] { return (wrong = window.shownInsideHidden()).empty(); }, 10000))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << wrong.size() << " elements inside hidden ones report showing:";
    for (std::size_t i = 0; i < wrong.size() && i < 12; ++i)
        failure << "\n  " << wrong[i].first.described() << " inside " << wrong[i].second.described();
    return failure;
}

bool E2eFixture::clickUntil(const AccessibleNode& element, const std::function<bool()>& condition,
                            int timeoutMs, CallSite where) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QPoint middle = element.extents().center();
        X11Probe::xdotool(
            {"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "1"});
        if (X11Probe::waitFor(condition, timeoutMs, where)) return true;
    }
    return false;
}

std::optional<AccessibleNode> E2eFixture::openSettingsWindow() {
    std::optional<AccessibleNode> window;
    const auto shown = [&] {
        return probe.shownWindow(settingsTitle) && (window = programNode("frame", settingsTitle));
    };
    if (!TrayHost::chooseUntil(probe, {"Up", "Up", "Up", "Up", "Up", "Return"}, shown))
        std::fprintf(stderr, "settings window not open after choosing it from the menu: %s, %s\n",
                     probe.shownWindow(settingsTitle) ? "shown" : "not shown",
                     programNode("frame", settingsTitle) ? "known to the screen reader"
                                                         : "unknown to the screen reader");
    return window;
}

bool E2eFixture::chooseFromTrayMenu(int rowFromBottom, const QString& title) const {
    QStringList keys;
    for (int i = 0; i < rowFromBottom; ++i)
        keys << "Up";
    return TrayHost::chooseUntil(probe, keys << "Return",
                                 [&] { return probe.shownWindow(title).has_value(); });
}

bool E2eFixture::xrandr(const QStringList& arguments) {
    QProcess process;
    process.start("xrandr", arguments);
    return process.waitForFinished(stretchedDeadline(5000)) && process.exitCode() == 0;
}

bool E2eFixture::minimiseOnceActive(const QString& title) const {
    const bool active = X11Probe::waitFor([&] {
        const auto frame = programNode("frame", title);
        return frame && frame->hasState("active");
    });
    if (!active) return false;
    // On a busy machine the window manager may still be carrying out the window's activation when the
    // first request arrives, and bring it back; a person would ask again.
    for (int ask = 0; ask < 3; ++ask)
        if (probe.minimize(title) && X11Probe::waitFor([&] { return !probe.shownWindow(title); }))
            return true;
    return false;
}

void E2eFixture::turnOnTimers() {
    UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
    expectStderr(QRegularExpression("error: Failed to open timer database: "));
}

void E2eFixture::expectStderr(const QRegularExpression& line) {
    expectedStderr.append(line);
}

bool E2eFixture::isProblemLine(const QString& line) {
    // Our own log lines: "<time> [<subsystem>:<category>] <level>: <message>"; only the error level counts.
    static const QRegularExpression ownLine(QStringLiteral(R"(^\S+ \[[^\]]+\] (\w+): )"));
    // Qt's own messages ("QWidget::setLayout: …", "QXcbConnection: …", "qt.qpa.xcb: …", "WARNING
    // QAccessibleTable::indexOfChild …"), the "Warning:"/"Critical:" forms of a message pattern, GLib's
    // "…-WARNING **" and any other "error:".
    static const QRegularExpression foreign(QStringLiteral(
        R"(^(Q[A-Z]\w*(::~?\w+)*: |qt\.[\w.]+: |WARNING Q[A-Z]\w*::|(?i:warning|critical|fatal): )|-(WARNING|CRITICAL) \*\*|(?i:\berror: ))"));
    const QRegularExpressionMatch own = ownLine.match(line);
    if (own.hasMatch()) return own.captured(1) == QLatin1String("error");
    return foreign.match(line).hasMatch();
}

void E2eFixture::expectCleanStderr(QuillmereProcess& process) {
    QStringList unexpected;
    for (const QString& line : process.errorsOfEveryRun().split('\n', Qt::SkipEmptyParts)) {
        if (!isProblemLine(line)) continue;
        if (std::none_of(expectedStderr.begin(), expectedStderr.end(),
                         [&](const QRegularExpression& expected) { return expected.match(line).hasMatch(); }))
            unexpected.append(line);
    }
    if (!unexpected.isEmpty())
        ADD_FAILURE() << "unexpected lines on the program's standard error:\n"
                      << unexpected.join('\n').toStdString();
}
