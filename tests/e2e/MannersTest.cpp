/*
 * Checks the program's manners as a command: what it prints to which stream, its exit code, and
 * what it leaves written or running. Some tests use starts that end by themselves and take a
 * missing settings file as the sign that nothing was launched. Others bring one instance up with
 * startFirst(), then let a second one meet it or look for a session bus started on its behalf. The
 * fixture demands no display, so the tests that need one ask the probe and skip without it.
 */
#include "e2e/E2eFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {
// Some of these run without a display, and some start a second instance.
class Manners : public E2eFixture {
protected:
    Manners()
        : E2eFixture(Needs::nothing) {
        checkedProcesses.append(&second);
    }
    // Says something about the program only in a test that has not stored settings itself.
    bool settingsWritten() const { return QFile::exists(stored.path()); }
    // The first instance is up once its launch has printed its permission report.
    void startFirst() {
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(printed("DEBUG: appSetupComplete")) << first.output().toStdString();
    }

    // Another name for the fixture's own process, so stopping first stops quillmere.
    QuillmereProcess& first = quillmere;
    QuillmereProcess second;
};

// The machine id as libdbus reads it: D-Bus's own file first, then the system's.
QByteArray machineID() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        // A file that is missing, unreadable or blank passes the turn to the next path. Trimming
        // drops the line end, which would otherwise become part of the selection's name.
        if (file.open(QIODevice::ReadOnly))
            if (const QByteArray id = file.readAll().trimmed(); !id.isEmpty()) return id;
    }
    return {};
}

// dbus-launch records a bus it starts for an X display as the owner of this selection on that display.
QByteArray autolaunchSelection() {
    const QByteArray id = machineID();
    // getpwuid() gives null for a user id without an account entry; the name is then empty and the
    // test that needs it skips.
    const passwd* user = getpwuid(getuid());
    if (id.isEmpty() || !user) return {};
    // For a user "tester" and the id "0123abcd" this gives
    // _DBUS_SESSION_BUS_SELECTION_tester_0123abcd.
    return "_DBUS_SESSION_BUS_SELECTION_" + QByteArray(user->pw_name) + '_' + id;
}
} // namespace

TEST_F(Manners, HelpAndVersionPrintAndExitWithoutStartingAnything) {
    const std::pair<const char*, const char*> cases[] = {
        {"--help", "Usage: quillmere [options]"},
        {"-h", "--show-onboarding, -ForceOnboarding"},
        {"--version", "Quillmere 0.1.0, Build "},
    };
    // The round with a display comes first, because the other one unsets the variables and nothing
    // here puts them back.
    for (const bool withDisplay : {true, false}) {
        if (!withDisplay) {
            env.unset("DISPLAY");
            // start() drops this variable only when DISPLAY is set, so without a display it would
            // still reach the program.
            env.unset("QT_QPA_PLATFORM");
        }
        for (const auto& [argument, text] : cases) {
            ASSERT_TRUE(first.start({argument}, false));
            EXPECT_EQ(first.waitForExit(), 0) << argument;
            EXPECT_TRUE(first.output().contains(text)) << argument << ": " << first.output().toStdString();
            EXPECT_TRUE(first.errors().isEmpty()) << first.errors().toStdString();
            EXPECT_FALSE(settingsWritten()) << argument << " started the program";
        }
    }
}

TEST_F(Manners, WithoutADisplayItSaysSoInOneLineAndExits) {
    env.unset("QT_QPA_PLATFORM");
    // A null display stands for an unset DISPLAY; the other case names one that cannot be opened.
    // Each has its own message.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "Quillmere needs an X11 display and none is set: start it from a terminal or the "
                  "application menu of your desktop, or name the display, as in DISPLAY=:0 quillmere."},
        {":4242", "Quillmere needs an X11 display and :4242 cannot be opened: check that its X server runs "
                  "and lets you in (XAUTHORITY), or start Quillmere from a terminal of your desktop."},
    };
    for (const auto& [display, line] : cases) {
        // start() copies the environment when it is called, so the change has to come before it.
        if (display)
            env.set("DISPLAY", display);
        else
            env.unset("DISPLAY");
        ASSERT_TRUE(first.start({}, false));
        EXPECT_EQ(first.waitForExit(), 1) << line;
        // Compared whole, so one extra line on standard error fails the test.
        EXPECT_EQ(first.errors(), QString::fromLatin1(line) + '\n');
        EXPECT_TRUE(first.output().isEmpty()) << first.output().toStdString();
        EXPECT_FALSE(settingsWritten());
    }
}

TEST_F(Manners, AnUnknownOptionPrintsTheUsageToStandardErrorAndExitsTwo) {
    for (const bool withDisplay : {true, false}) {
        if (!withDisplay) {
            env.unset("DISPLAY");
            env.unset("QT_QPA_PLATFORM");
        }
        for (const QStringList& arguments : {QStringList{"--bogus"}, QStringList{"--verbose", "-x"},
                                             QStringList{"stray"}, QStringList{"--help=me"}}) {
            const std::string shown = arguments.join(' ').toStdString();
            // Verbose is off so that start() appends nothing: the last argument stays the one the
            // message must name, as -x in "--verbose -x".
            ASSERT_TRUE(first.start(arguments, false));
            EXPECT_EQ(first.waitForExit(), 2) << shown;
            EXPECT_TRUE(first.output().isEmpty()) << shown << ": " << first.output().toStdString();
            EXPECT_TRUE(first.errors().startsWith("quillmere: unknown option " + arguments.last() + "\n"))
                << shown << ": " << first.errors().toStdString();
            EXPECT_TRUE(first.errors().contains("Usage: quillmere [options]")) << shown;
            EXPECT_FALSE(settingsWritten()) << shown << " started the program";
        }
    }
    if (!probe.ok()) return;
    // Qt's own options are still Qt's.
    ASSERT_TRUE(first.start({"-platform", "offscreen", "--version"}, false));
    // Exit code 0 and not 2 shows that -platform and its value were not taken for unknown options.
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(Manners, ASecondStartOpensTheRunningOnesSettingsOrSetup) {
    if (!probe.ok()) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    startFirst();

    // Without a tray, starting it again from the application menu is the way into its settings.
    const QString settings = QStringLiteral("Settings");
    // The first round opens the window and leaves it minimised; the second has to bring that
    // minimised window back.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(second.start({}, false));
        // The second instance hands its request over and ends; the window is then looked for while
        // the first one runs on.
        EXPECT_EQ(second.waitForExit(), 0);
        EXPECT_EQ(second.output(), "Quillmere is already running.\n");
        EXPECT_TRUE(X11Probe::waitFor([&] {
            return probe.shownWindow(settings) && probe.activeWindowTitle() == settings;
        })) << "round "
            << round << ": " << first.output().toStdString();
        // A minimised window comes back the same way.
        ASSERT_TRUE(minimiseOnceActive(settings)) << "round " << round;
    }
    EXPECT_TRUE(first.running());

    for (const char* option : {"--show-onboarding", "-ForceOnboarding"}) {
        ASSERT_TRUE(second.start({option}, false));
        EXPECT_EQ(second.waitForExit(), 0) << option;
        EXPECT_EQ(second.output(), "Quillmere is already running; it opens first-time setup now.\n");
        // Exactly one call: each option meets a first instance whose output began empty.
        EXPECT_TRUE(X11Probe::waitFor(
            [&] { return first.output().count("DEBUG: showOnboardingWizard() called") == 1; }, 3000))
            << option << ": " << first.output().toStdString();
        // The restart clears the collected output, so the next option again has to take the count
        // from 0 to 1. After the last option it leaves an instance running for the kill below.
        EXPECT_EQ(first.stop(SIGTERM), 0);
        startFirst();
    }

    // An instance that was killed leaves nothing behind that stops the next one.
    EXPECT_EQ(first.stop(SIGKILL), -1);
    // Passes only if the new instance finishes its launch, which it would not do if it took the
    // killed one for still running.
    startFirst();
}

TEST_F(Manners, NoSessionBusIsStartedThatOutlivesIt) {
    const QByteArray selection = autolaunchSelection();
    if (!probe.ok() || selection.isEmpty()) GTEST_SKIP() << "needs an X display and a machine id";
    // An owner from before would make the last check fail whatever the program did.
    ASSERT_FALSE(probe.selectionOwned(selection.constData())) << "a bus was started for this display before";
    QTemporaryDir runtime;
    ASSERT_TRUE(
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Without an address libdbus falls back to autolaunch, which is how a bus could come to be
    // started here.
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    // A fresh, empty folder, so that no session bus socket of the user's is found there either.
    env.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    startFirst();
    EXPECT_EQ(first.stop(SIGTERM), 0);
    // Looked up after the quit, since a bus that ended together with the program would do no harm.
    EXPECT_FALSE(probe.selectionOwned(selection.constData())) << "a session bus was started for Quillmere";
}
