#include "shortcuts/ShortcutApplier.h"

#include "common/TempEnv.h"
#include "platform/common/UserDefaults.h"
#include "shortcuts/FakeHotKeyServer.h"
#include "shortcuts/ShortcutActions.h"
#include "shortcuts/ShortcutManager.h"

#include <gtest/gtest.h>

namespace {
class RecordingActions : public ShortcutActions {
public:
    RecordingActions() { install(this); }
    ~RecordingActions() override { install(nullptr); }
    void setAnalyticsActionIsShortcut(bool value) override { flag = value; }
    bool actionIsShortcut() const override { return flag; }
    void toggleAppActivityIcons() override {
        toggles += flag ? 1 : 100;
        flag = false;
    }
    void clearActiveAppIcons() override { ++clears; }
    void centerCursorAction() override {
        centers += flag ? 1 : 100;
        flag = false;
    }
    void toggleTimerInput() override { ++timerInputs; }
    void clearCompletedTimers() override { ++timerClears; }
    bool flag = false;
    int centers = 0;
    int timerInputs = 0;
    int timerClears = 0;
    int toggles = 0;
    int clears = 0;
};

CGSKeyboardShortcutDefinition definition(std::int64_t id, quint16 key) {
    return {id, key, 0x120000, {}};
}

class Applier : public ::testing::Test {
protected:
    Applier() {
        settings.cursorAppListShortcut = definition(0, 126);
        settings.centerCursorShortcut = definition(2, 41);
        settings.clearAppIconsShortcut = definition(3, 125);
        settings.spotlightEffectShortcut = definition(1, 49);
    }
    ~Applier() override {
        settings = Settings();
        settings.cursorAppListShortcut.reset();
        settings.centerCursorShortcut.reset();
        settings.clearAppIconsShortcut.reset();
        ShortcutApplier::shared().apply(settings);
    }
    TempEnv env;
    FakeHotKeyServer server;
    RecordingActions actions;
    Settings settings;
};
} // namespace

TEST_F(Applier, RegistersTheStoredShortcutsAndRebuildsThemOnEveryApply) {
    ShortcutApplier& applier = ShortcutApplier::shared();
    applier.apply(settings);
    EXPECT_EQ(server.registered.keys(), (QList<qint64>{0, 2, 3}))
        << "the spotlight shortcut is never a hot key";
    EXPECT_EQ(ShortcutManager::shared().activeHandlers.size(), 3);

    applier.apply(settings);
    EXPECT_EQ(server.registered.keys(), (QList<qint64>{0, 2, 3})) << "applying again registers the same keys";
    emit server.pressed(0);
    EXPECT_EQ(actions.toggles, 1) << "one press, one run, reported as a shortcut";
    EXPECT_FALSE(actions.flag);
    emit server.pressed(3);
    EXPECT_EQ(actions.clears, 1);
    EXPECT_TRUE(actions.flag) << "the clear command leaves the reset to the action";
    actions.flag = false;
    emit server.pressed(2);
    EXPECT_EQ(actions.centers, 1) << "the centre command runs flagged as a shortcut";
}

TEST_F(Applier, AFailingShortcutLeavesTheOthersWorking) {
    server.refusedKeys.insert(41);
    ShortcutApplier::shared().apply(settings);
    EXPECT_FALSE(ShortcutApplier::shared().centerCursorHandler);
    ASSERT_TRUE(ShortcutApplier::shared().clearAppIconsHandler);
    emit server.pressed(3);
    EXPECT_EQ(actions.clears, 1);

    settings.clearAppIconsShortcut.reset();
    ShortcutApplier::shared().apply(settings);
    emit server.pressed(3);
    EXPECT_EQ(actions.clears, 1) << "a removed definition no longer runs";
}

TEST_F(Applier, PauseAndResumeToggleEveryActiveHotKey) {
    ShortcutApplier::shared().apply(settings);
    ShortcutManager::shared().pauseAll();
    EXPECT_TRUE(ShortcutManager::shared().isPaused);
    EXPECT_FALSE(server.isHotKeyEnabled(0));
    EXPECT_FALSE(server.isHotKeyEnabled(3));
    ShortcutManager::shared().resumeAll();
    EXPECT_TRUE(server.isHotKeyEnabled(0));
    EXPECT_FALSE(ShortcutManager::shared().isPaused);
}

TEST_F(Applier, TimerShortcutsAreRegisteredOnlyWithTheTimerFeature) {
    settings.setTimerShortcut = definition(4, 17);
    settings.clearCompletedTimerShortcut = definition(5, 31);
    ShortcutApplier::shared().apply(settings);
    EXPECT_FALSE(server.registered.contains(4));
    EXPECT_FALSE(ShortcutApplier::shared().setTimerHandler);

    UserDefaults::setValue("analytics/flagOverrides/timer-feature", true);
    ShortcutApplier::shared().apply(settings);
    UserDefaults::remove("analytics/flagOverrides/timer-feature");
    EXPECT_EQ(server.registered.keys(), (QList<qint64>{0, 2, 3, 4, 5}));
    emit server.pressed(4);
    emit server.pressed(5);
    EXPECT_EQ(actions.timerInputs, 1);
    EXPECT_EQ(actions.timerClears, 1);
}
