#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "platform/common/UserDefaults.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// A screen reader walking the whole of a window, element by element, while the window changes under it:
// each element's children counted and then asked for one by one, as a reader does, so that a child gone
// between the count and the question is asked for. At 1280x720 setup's steps and the settings panes
// scroll, and their scroll bars come and go as they slide in and out.
//
// Each test goes on for QUILLMERE_READER_STRESS_SECONDS (5 by default); with a sanitizer build of the
// program, a minute or more of it is the stress run docs/development.md describes.
class ReaderStress : public E2eFixture {
protected:
    ReaderStress()
        : E2eFixture(Needs::accessibility, {"-screen", "0", "1280x720x24"}) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(startWindowManager());
        ASSERT_TRUE(ChatApp::install(env));
    }
    static qint64 durationMs() {
        const int seconds = qEnvironmentVariableIntValue("QUILLMERE_READER_STRESS_SECONDS");
        return 1000LL * (seconds > 0 ? seconds : 5);
    }
    // Reads the element and everything below it as a reader would; the number of elements read. An
    // element gone by the time it is read answers nothing.
    static int walk(const AccessibleNode& node) {
        const int count = node.childCount();
        if (count < 0) return 0;
        node.name();
        node.role();
        node.hasState("showing");
        int read = 1;
        for (int i = 0; i < count; ++i) {
            const std::optional<AccessibleNode> child = node.child(i);
            if (child) read += walk(*child);
        }
        return read;
    }
    // The showing label of that title in the window.
    static bool showsLabel(const AccessibleNode& window, const QString& title) {
        const std::optional<AccessibleNode> label = window.find(QStringLiteral("label"), title);
        return label && label->hasState("showing");
    }
    void report(const char* what, int presses, qint64 elements, qint64 ms) const {
        std::printf("%s: %d presses, %lld elements read in %lld ms\n", what, presses,
                    static_cast<long long>(elements), static_cast<long long>(ms));
    }
};
} // namespace

// Back and Next between the Layout, Transparency and Shortcuts steps, pressed as a reader presses them,
// each press followed by a walk of the window while the steps slide.
TEST_F(ReaderStress, SetupStepsChangingUnderAWalkingReader) {
    Settings settings;
    settings.lastOnboardingStep = 5; // the layout step
    ASSERT_TRUE(stored.write(settings));
    ASSERT_TRUE(quillmere.start());
    std::optional<AccessibleNode> window;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (window = programNode("", setupTitle)).has_value(); }, 20000));
    const QString layout = QStringLiteral("Set your layout");
    const QString shortcuts = QStringLiteral("Set keyboard shortcuts");
    ASSERT_TRUE(X11Probe::waitFor([&] { return showsLabel(*window, layout); }, 10000));

    QElapsedTimer running;
    running.start();
    int presses = 0;
    qint64 elements = 0;
    bool forward = true;
    while (running.elapsed() < durationMs()) {
        // Turn at either end, never leaving the three steps (Next on the last one would end setup).
        if (showsLabel(*window, layout)) forward = true;
        if (showsLabel(*window, shortcuts)) forward = false;
        const std::optional<AccessibleNode> button = window->find(
            QStringLiteral("push button"), forward ? QStringLiteral("Next") : QStringLiteral("Back"));
        ASSERT_TRUE(button) << "after " << presses << " presses";
        if (button->doAction(QStringLiteral("Press"))) ++presses;
        elements += walk(*window);
        ASSERT_GT(window->childCount(), 0) << "the program stopped answering after " << presses << " presses";
    }
    report("setup", presses, elements, running.elapsed());
    EXPECT_GT(presses, 0);
}

// Each pane of the settings window chosen in turn, each choice followed by a walk of the window while
// the panes slide.
TEST_F(ReaderStress, SettingsPanesChangingUnderAWalkingReader) {
    UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
    // The Clock app's store is missing, which the timer reader reports.
    expectStderr(QRegularExpression("error: Failed to open timer database: "));
    Settings settings;
    settings.hasCompletedOnboarding = true;
    settings.cursorAppList = QList<WatchedApp>{{{}, {}, "org.example.Chat", "Chat"}};
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();

    const QStringList panes{"General", "Apps", "Design", "Clock", "Timers", "System"};
    QElapsedTimer running;
    running.start();
    int presses = 0;
    qint64 elements = 0;
    while (running.elapsed() < durationMs()) {
        const QString& name = panes[presses % panes.size()];
        const std::optional<AccessibleNode> pane = window->find(QStringLiteral("push button"), name);
        ASSERT_TRUE(pane) << name.toStdString() << " after " << presses << " presses";
        ASSERT_TRUE(pane->doAction(QStringLiteral("Press"))) << name.toStdString();
        ++presses;
        elements += walk(*window);
        ASSERT_GT(window->childCount(), 0) << "the program stopped answering after " << presses << " presses";
    }
    report("settings", presses, elements, running.elapsed());
    EXPECT_GT(presses, 0);
}
