#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/X11Probe.h"
#include "settings/SettingsCoder.h"

#include <QFile>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString overlayTitle = QStringLiteral("Quillmere pointer items");

class LaunchSequence : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
    void start(const std::function<void(Settings&)>& change, const QStringList& arguments = {}) {
        Settings settings;
        settings.cursorAdditionShowClock = true;
        settings.clockFormatEnum = QStringLiteral("timeShort");
        change(settings);
        QFile file(env.configHome() + "/Quillmere.plist");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SettingsCoder::toXml(settings));
        file.close();
        ASSERT_TRUE(quillmere.start(arguments));
    }
    bool printed(const QString& line, int timeoutMs = 4000) {
        return X11Probe::waitFor([&] { return quillmere.output().contains(line); }, timeoutMs);
    }
    bool itemsShown() const { return probe.shownWindow(overlayTitle).has_value(); }

    TempEnv env;
    X11Probe probe;
    QuillmereProcess quillmere;
};
} // namespace

TEST_F(LaunchSequence, ForcedSetupKeepsTheItemsOff) {
    for (const char* option : {"-ForceOnboarding", "--show-onboarding"}) {
        start([](Settings& s) { s.hasCompletedOnboarding = true; }, {option});
        EXPECT_TRUE(printed("DEBUG: Checking onboarding status - completed: true, forceOnboarding: true"))
            << option;
        EXPECT_TRUE(printed("DEBUG: Will show onboarding wizard in 1.5 seconds"));
        EXPECT_TRUE(printed("DEBUG: Showing onboarding wizard now"));
        EXPECT_TRUE(printed("DEBUG: Onboarding window controller loaded successfully"));
        EXPECT_FALSE(itemsShown());
        EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
}

TEST_F(LaunchSequence, OnlyAnExactSwitchForcesSetup) {
    start([](Settings& s) { s.hasCompletedOnboarding = true; }, {"-ForceOnboardingNow"});
    EXPECT_TRUE(printed("forceOnboarding: false"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsShown(); }, 4000))
        << "setup done and items on: they show";
}

TEST_F(LaunchSequence, DeclinedSetupStillShowsTheItems) {
    start([](Settings& s) {
        s.hasCompletedOnboarding.reset();
        s.shouldReopenOnboarding = false;
    });
    EXPECT_TRUE(printed("DEBUG: appSetupComplete = true"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsShown(); }, 4000));
}

TEST_F(LaunchSequence, ItemsStayOffWhenTheUserTurnedThemOff) {
    start([](Settings& s) {
        s.hasCompletedOnboarding = true;
        s.cursorAppListActive.reset();
    });
    EXPECT_TRUE(printed("DEBUG: Checking onboarding status - completed: true"));
    QTest::qWait(500);
    EXPECT_FALSE(itemsShown());
}
