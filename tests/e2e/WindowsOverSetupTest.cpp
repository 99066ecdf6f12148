#include "e2e/E2eFixture.h"
#include "e2e/TestWindow.h"

#include <QStandardPaths>

namespace {

// Setup opened again over a finished one (as --show-onboarding or the System pane's button does), so that
// the tray menu offers every window; under each window manager, as each keeps a window above in its own way.
class OverSetup : public E2eFixture, public ::testing::WithParamInterface<const char*> {
protected:
    OverSetup()
        : E2eFixture(Needs::display, {"-screen", "0", "1440x900x24"}) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable(GetParam()).isEmpty())
            GTEST_SKIP() << GetParam() << " is not installed (scripts/install-deps)";
        // The tray first: fluxbox has a tray of its own, which takes the icons unless one is there already.
        ASSERT_TRUE(trayHost.start(probe));
        ASSERT_TRUE(startWindowManager(GetParam()));
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
        ASSERT_TRUE(quillmere.start({"--show-onboarding"}));
        ASSERT_TRUE(
            X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000))
            << quillmere.output().toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.activeWindowTitle() == setupTitle; }, 10000))
            << quillmere.output().toStdString();
    }
    // The window of that title is stacked above setup and has the focus.
    bool inFrontOfSetup(const QString& title) const {
        const QStringList stacked = probe.stackedTitles();
        return stacked.contains(setupTitle) && stacked.lastIndexOf(title) > stacked.lastIndexOf(setupTitle) &&
               probe.activeWindowTitle() == title;
    }
    std::string stacking() const {
        return ("stacked " + probe.stackedTitles().join(", ") + "; active " + probe.activeWindowTitle())
            .toStdString();
    }
};

} // namespace

// The update check's answer is modal: unseen behind setup it would leave setup's buttons dead.
TEST_P(OverSetup, WindowsOpenedFromTheTrayComeInFrontOfSetupWithTheFocus) {
    const struct {
        int row;
        QString title;
    } windows[] = {{2, "About Quillmere"}, {3, "Quillmere"}, {4, "Send Feedback"}, {5, settingsTitle}};
    for (const auto& window : windows) {
        const QString& title = window.title;
        ASSERT_TRUE(chooseFromTrayMenu(window.row, title)) << title.toStdString() << ": " << stacking();
        EXPECT_TRUE(X11Probe::waitFor([&] { return inFrontOfSetup(title); }, 10000))
            << title.toStdString() << ": " << stacking();
        ASSERT_TRUE(probe.closeWindow(title)) << title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&, &title = title] { return !probe.shownWindow(title); }, 5000))
            << title.toStdString();
    }

    // Send Feedback stays above other programs, but not above Settings opened after it.
    ASSERT_TRUE(chooseFromTrayMenu(4, "Send Feedback")) << stacking();
    ASSERT_TRUE(X11Probe::waitFor([&] { return inFrontOfSetup("Send Feedback"); }, 10000)) << stacking();
    ASSERT_TRUE(chooseFromTrayMenu(5, settingsTitle)) << stacking();
    EXPECT_TRUE(X11Probe::waitFor(
        [&] {
            const QStringList stacked = probe.stackedTitles();
            return inFrontOfSetup(settingsTitle) &&
                   stacked.lastIndexOf(settingsTitle) > stacked.lastIndexOf("Send Feedback");
        },
        10000))
        << stacking();
    for (const QString& title : {QStringLiteral("Send Feedback"), settingsTitle}) {
        ASSERT_TRUE(probe.closeWindow(title)) << title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&, &title = title] { return !probe.shownWindow(title); }, 5000))
            << title.toStdString();
    }

    // With ours closed, setup stays above another program's window again, even the active one.
    const TestWindow other("other", "Other");
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow("Other").has_value(); }, 5000));
    // Managed a moment after it shows under some window managers.
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.activate("Other"); }, 5000));
    EXPECT_TRUE(X11Probe::waitFor(
        [&] {
            const QStringList stacked = probe.stackedTitles();
            return probe.activeWindowTitle() == "Other" &&
                   stacked.lastIndexOf(setupTitle) > stacked.lastIndexOf("Other");
        },
        5000))
        << stacking();
}

// An Escape another program sends to About's window (as xdotool key --window does) closes it as a typed one
// does, and leaves the tray menu's windows to open again.
TEST_P(OverSetup, WindowsOpenAgainAfterAboutClosedByASentEscape) {
    const QString about = QStringLiteral("About Quillmere");
    ASSERT_TRUE(chooseFromTrayMenu(2, about)) << stacking();
    ASSERT_TRUE(X11Probe::waitFor([&] { return inFrontOfSetup(about); }, 10000)) << stacking();
    // Qt hands a key to the window it last heard took the focus, which may still be setup while the window
    // manager is busy.
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.hasInputFocus(about); }, 10000)) << stacking();
    // Not xdotool's key --window: it presses through XTest while the window has the focus and sends the
    // release to the window, gone by then, so the server holds Escape down and repeats it into every
    // menu and window that opens after.
    ASSERT_TRUE(probe.sendKey(about, "Escape"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(about); }, 5000)) << stacking();
    for (const auto& [row, title] : {std::pair{2, about}, std::pair{3, QStringLiteral("Quillmere")}}) {
        EXPECT_TRUE(chooseFromTrayMenu(row, title)) << title.toStdString() << ": " << stacking();
        ASSERT_TRUE(probe.closeWindow(title)) << title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&, &title = title] { return !probe.shownWindow(title); }, 5000))
            << title.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OverSetup,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
