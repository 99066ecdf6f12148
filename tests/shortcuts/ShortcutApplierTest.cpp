/*
 * Applies Settings through ShortcutApplier to a fake hot-key server, then checks which hot keys
 * are registered, what a press runs and how refusals are kept and reported. A test edits the
 * fixture's settings, calls apply, and reads the outcome from the server's calls, the applier's
 * handlers and ShortcutManager::shared(). Presses are signals emitted by the fake, and the
 * commands they reach are recorded as text in actions. The manager is shared between tests, so the
 * fixture applies settings without shortcuts when a test ends.
 */
#include "shortcuts/ShortcutApplier.h"

#include "common/CapturedLog.h"
#include "common/TempEnv.h"
#include "fakes/FakeHotKeyServer.h"
#include "fakes/RecordingShortcutActions.h"
#include "platform/common/SuperKeyTranslator.h"
#include "platform/common/UserDefaults.h"
#include "shortcuts/ShortcutManager.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

namespace {
// All definitions made here carry the same modifier mask, so two of them name the same combination
// when their key codes match. The messages expected below show the mask as Super+Shift.
CGSKeyboardShortcutDefinition definition(std::int64_t id, quint16 key) {
    return {id, key, 0x120000, {}};
}

// With this override true, the timer shortcuts 4 and 5 are registered too. A test that sets it
// leaves the removal to the fixture's destructor.
const QString timerFlag = QStringLiteral("analytics/flagOverrides/timer-feature");

// Asks by command rather than by stored identifier, which matters once a definition carries an
// identifier out of range.
ShortcutManager::Refusal refusalOf(KeyboardShortcutID command) {
    return ShortcutManager::shared().refusal(command);
}
bool refused(KeyboardShortcutID command) {
    return ShortcutManager::shared().isRefused(command);
}
using Refusal = ShortcutManager::Refusal;
using ID = KeyboardShortcutID;

class Applier : public ::testing::Test {
protected:
    // The key codes 126, 41 and 125 are the ones the tests put into refusedKeys to make a chosen
    // command fail. The spotlight definition is stored as a decoy: it has an identifier and a key,
    // yet must not reach the server.
    Applier() {
        settings.cursorAppListShortcut = definition(0, 126);
        settings.centerCursorShortcut = definition(2, 41);
        settings.clearAppIconsShortcut = definition(3, 125);
        settings.spotlightEffectShortcut = definition(1, 49);
    }
    // A destructor's body runs before the members are destroyed, so the applier and the fake
    // server both still exist for this last apply.
    ~Applier() override {
        UserDefaults::remove(timerFlag);
        applier.apply(noShortcuts());
    }
    // Clears the three shortcuts by hand on top of the default Settings. The timer shortcuts stay
    // as the defaults have them; EachStoredShortcutRunsItsOwnCommand needs those to be empty, as
    // it expects a single registered key with the timer flag on.
    static Settings noShortcuts() {
        Settings none;
        none.cursorAppListShortcut.reset();
        none.centerCursorShortcut.reset();
        none.clearAppIconsShortcut.reset();
        return none;
    }
    TempEnv env;
    FakeHotKeyServer server;
    RecordingShortcutActions actions;
    // Built from actions, so it has to be declared after it. Members are destroyed in reverse
    // order, which also makes the applier go before the server.
    ShortcutApplier applier{actions};
    Settings settings;
};
} // namespace

TEST_F(Applier, RegistersTheStoredShortcutsAndAgainOnlyThoseThatChanged) {
    applier.apply(settings);
    EXPECT_EQ(server.registered.keys(), (QList<qint64>{0, 2, 3}))
        << "the spotlight shortcut is never a hot key";
    EXPECT_EQ(ShortcutManager::shared().activeHandlers.size(), 3);

    // A settings pane applies at every change it stores, the shortcuts unchanged.
    applier.apply(settings);
    EXPECT_EQ(server.calls.size(), 3) << "nothing registered again";
    EXPECT_TRUE(server.removed.isEmpty());
    // Only the key code changes, 41 to 43, under the same identifier 2. One more registration
    // makes 3 + 1 = 4 calls, and the two untouched shortcuts add none.
    settings.centerCursorShortcut = definition(2, 43);
    applier.apply(settings);
    ASSERT_EQ(server.calls.size(), 4);
    EXPECT_EQ(server.calls.last().keyCode, 43);
    EXPECT_EQ(server.removed, QList<qint64>{2}) << "the old key goes before the new one takes its identifier";
    EXPECT_EQ(server.registered.keys(), (QList<qint64>{0, 2, 3}));
    EXPECT_EQ(ShortcutManager::shared().activeHandlers.size(), 3);
    // The old and the new handler share identifier 2, so one left connected would answer this
    // press as well and the list would hold two entries.
    emit server.pressed(2);
    EXPECT_EQ(actions.calls, QStringList{"centerCursorAction(shortcut)"})
        << "one press, one run, reported as a shortcut; the replaced handler never runs";
}

// Each command alone: its stored definition is registered under its identifier, and a press of that hot
// key runs its command and nothing else.
TEST_F(Applier, EachStoredShortcutRunsItsOwnCommand) {
    struct Case {
        // A pointer to member lets one loop body fill a different field of Settings in each round.
        Settings::Shortcut Settings::*field;
        std::int64_t identifier;
        QString call;
    };
    const Case cases[] = {
        {&Settings::cursorAppListShortcut, 0, "toggleAppActivityIcons(shortcut)"},
        {&Settings::centerCursorShortcut, 2, "centerCursorAction(shortcut)"},
        {&Settings::clearAppIconsShortcut, 3, "clearActiveAppIcons(shortcut)"},
        {&Settings::setTimerShortcut, 4, "toggleTimerInput"},
        {&Settings::clearCompletedTimerShortcut, 5, "clearCompletedTimers"},
    };
    // Without the flag the last two cases would register nothing.
    UserDefaults::setValue(timerFlag, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        Settings only = noShortcuts();
        // Each case gets its own key code, so the call left from the round before cannot pass for
        // this one: identifier 3 expects 23 where the previous round left 22.
        only.*c.field = definition(c.identifier, 20 + c.identifier);
        applier.apply(only);
        EXPECT_EQ(server.registered.keys(), QList<qint64>{c.identifier});
        EXPECT_EQ(server.calls.last().keyCode, 20 + c.identifier);
        actions.calls.clear();
        // Presses the whole range, including 1, which belongs to the spotlight shortcut. A handler
        // left from an earlier round, or one bound to a wrong identifier, would add a second
        // entry.
        for (std::int64_t id = 0; id <= 5; ++id)
            emit server.pressed(id);
        emit server.released(c.identifier);
        EXPECT_EQ(actions.calls, QStringList{c.call});
        EXPECT_FALSE(actions.flag) << "no mark is left for the next command";
    }
}

TEST_F(Applier, AFailingShortcutLeavesTheOthersWorking) {
    // 41 is the key code of the center cursor shortcut; the other two stay free to register.
    server.faults.refusedKeys.insert(41);
    applier.apply(settings);
    EXPECT_FALSE(applier.centerCursorHandler);
    server.faults.refusedKeys.clear();
    // Nothing is applied after the refusal is lifted, so the new attempt has to come from
    // resumeAll itself, and it comes even though the manager was not paused.
    ShortcutManager::shared().resumeAll();
    EXPECT_TRUE(applier.centerCursorHandler) << "a refused one is tried again when the hot keys come back on";
    ASSERT_TRUE(applier.clearAppIconsHandler);
    emit server.pressed(3);
    EXPECT_EQ(actions.calls, QStringList{"clearActiveAppIcons(shortcut)"});

    settings.clearAppIconsShortcut.reset();
    applier.apply(settings);
    // The list still holds the entry of the first press, so a size of 1 means that this press
    // added nothing.
    emit server.pressed(3);
    EXPECT_EQ(actions.calls.size(), 1) << "a removed definition no longer runs";
}

// Identifiers hand-edited out of every command's range (2^64-1 reads as -1) cost no shortcut; a duplicate
// identifier within the range is refused naming its combination.
TEST_F(Applier, AnIdentifierOutOfRangeCostsNoShortcutAndADuplicateNamesItsKey) {
    // The three values lie just below the range, at the lowest 64-bit number and above the range.
    settings.cursorAppListShortcut = definition(-1, 126);
    settings.centerCursorShortcut = definition(std::numeric_limits<std::int64_t>::min(), 41);
    settings.clearAppIconsShortcut = definition(99, 125);
    applier.apply(settings);
    EXPECT_TRUE(applier.appListHandler && applier.centerCursorHandler && applier.clearAppIconsHandler);
    EXPECT_EQ(server.registered.size(), 3);
    // The command answers to its own identifier: center cursor was stored with the lowest 64-bit
    // number and still runs on a press of 2.
    emit server.pressed(2);
    EXPECT_EQ(actions.calls, QStringList{"centerCursorAction(shortcut)"});
    const auto registrations = server.calls.size();
    applier.apply(settings);
    EXPECT_EQ(server.calls.size(), registrations) << "held as stored: nothing registered again";

    // 0 is within the range but already in use, because the app list shortcut stored as -1 was
    // registered under its own 0. The key codes differ, 125 against 126, so the clash is one of
    // identifiers and not of combinations.
    settings.clearAppIconsShortcut = definition(0, 125);
    const QStringList lines = capturedLog([&] { applier.apply(settings); });
    EXPECT_FALSE(applier.clearAppIconsHandler);
    // Has to be an ASSERT, since the next check takes element 0 of the same filtered list.
    ASSERT_EQ(lines.filter("this shortcut is already registered").size(), 1)
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.filter("this shortcut is already registered")[0].contains("key code"))
        << "the key is named as the recorder shows it";
}

// Every change of a setting applies the shortcuts again; a refusal is written when it is news.
TEST_F(Applier, ARefusalIsReportedOnceUntilItsCombinationOrOutcomeChanges) {
    // 125 is refused from the start; 40 is the second combination tried further down.
    server.faults.refusedKeys = {125, 40};
    // Each call applies once and counts the error or warning lines about the clear app icons
    // shortcut written by that one run, so calling it twice also means applying twice.
    const auto refusals = [&](const Settings& applied) {
        const QStringList lines = capturedLog([&] { applier.apply(applied); });
        static const QRegularExpression refusal(
            QStringLiteral("(error|warning): .*clear app icons shortcut"));
        return lines.filter(refusal).size();
    };
    EXPECT_EQ(refusals(settings), 1) << "one error, naming the combination";
    EXPECT_TRUE(refused(ID::clearIcons));
    EXPECT_FALSE(refused(ID::appAdditions));
    EXPECT_EQ(refusals(settings), 0) << "the same refusal again";

    settings.clearAppIconsShortcut = definition(3, 40);
    EXPECT_EQ(refusals(settings), 1) << "another combination, refused too";
    settings.clearAppIconsShortcut = definition(3, 31);
    EXPECT_EQ(refusals(settings), 0) << "a combination that works says nothing of a refusal";
    EXPECT_FALSE(refused(ID::clearIcons));
    // 40 was refused and reported two steps earlier. The success with 31 in between ended that
    // refusal, so the same combination is news again.
    settings.clearAppIconsShortcut = definition(3, 40);
    EXPECT_EQ(refusals(settings), 1) << "refused again after working";

    server.faults.refusedKeys.clear();
    // The app list takes over 40, the very key last refused to clear app icons, so a mark that
    // stuck to the key would show up here.
    settings.cursorAppListShortcut = definition(0, 40);
    settings.clearAppIconsShortcut.reset();
    applier.apply(settings);
    EXPECT_FALSE(refused(ID::clearIcons)) << "a removed shortcut is not refused";
    EXPECT_TRUE(ShortcutManager::shared().refusedCommands.isEmpty());
}

// The error line says what really kept the hot key from working, and names its key.
TEST_F(Applier, AFailureSaysWhyAndNamesTheCombination) {
    SuperKeyTranslator::install();
    // Joins the failure lines of one apply, so endsWith looks at the last of them. With no failure
    // the result is an empty string, which fails the checks.
    const auto failures = [&](const Settings& applied) {
        static const QRegularExpression failure(QStringLiteral("error: Failed to create .*"));
        return capturedLog([&] { applier.apply(applied); }).filter(failure).join('\n');
    };
    server.faults.refusedKeys = {41};
    EXPECT_TRUE(failures(settings).endsWith(
        "Failed to create center cursor shortcut: Super+Shift+; is already taken by another program"));

    // Two commands given one combination: the second is not another program's doing.
    server.faults.refusedKeys.clear();
    // 126 is the app list's key. The server refuses nothing at this point, so the failure can only
    // come from the two commands sharing a combination.
    settings.clearAppIconsShortcut = definition(3, 126);
    const QString twice = failures(settings);
    EXPECT_TRUE(twice.endsWith(
        "Failed to create clear app icons shortcut: Super+Shift+Up is already another Quillmere shortcut"))
        << twice.toStdString();
    EXPECT_EQ(refusalOf(ID::clearIcons), Refusal::takenHere) << "marked as our own, not another program's";
    EXPECT_EQ(refusalOf(ID::appAdditions), Refusal::none) << "the first keeps it";

    // Without an X display there is no server to take the keys from.
    TempEnv noDisplay;
    // DISPLAY has to be gone before the fake is dropped, because the call to shared() that follows
    // asks for a server with no fake in place.
    noDisplay.unset("DISPLAY");
    HotKeyServer::setShared(nullptr);
    const bool serverless = !HotKeyServer::shared();
    // Moves off the duplicate 126. A refused combination that stays the same is not tried again,
    // and then no failure would be logged.
    settings.clearAppIconsShortcut = definition(3, 125);
    const QString none = serverless ? failures(settings) : QString();
    // The fake goes back before the skip and the last check, as either may end the test and the
    // fixture's destructor still applies settings.
    HotKeyServer::setShared(&server);
    if (!serverless) GTEST_SKIP() << "an X11 hot-key server was made earlier in this process";
    EXPECT_TRUE(none.endsWith("Failed to create clear app icons shortcut: global shortcuts need an X11 "
                              "display with the XKB extension, and none is open"))
        << none.toStdString();
}

// One combination for two commands: the first in the table keeps it, the other is marked until one of
// them changes, with no need for the hot keys to come back on.
TEST_F(Applier, ADuplicateIsMarkedOnTheCommandLeftWithoutItUntilEitherChanges) {
    constexpr quint16 f5 = 96;
    settings.centerCursorShortcut = definition(2, f5);
    settings.clearAppIconsShortcut = definition(3, f5);
    applier.apply(settings);
    EXPECT_EQ(refusalOf(ID::centerPointer), Refusal::none);
    EXPECT_EQ(refusalOf(ID::clearIcons), Refusal::takenHere);
    emit server.pressed(2);
    EXPECT_EQ(actions.calls, QStringList{"centerCursorAction(shortcut)"});

    settings.centerCursorShortcut = definition(2, 41);
    applier.apply(settings);
    EXPECT_TRUE(applier.clearAppIconsHandler) << "registered as soon as the other lets the key go";
    EXPECT_TRUE(ShortcutManager::shared().refusedCommands.isEmpty());

    // Clear app icons has held this key since the apply before, so the newcomer is the one marked.
    settings.cursorAppListShortcut = definition(0, f5);
    applier.apply(settings);
    EXPECT_EQ(refusalOf(ID::appAdditions), Refusal::takenHere) << "the one registered earlier keeps it";
    settings.cursorAppListShortcut.reset();
    applier.apply(settings);
    EXPECT_TRUE(ShortcutManager::shared().refusedCommands.isEmpty()) << "a removed shortcut is not refused";
}

// The stored identifier is not always the hot key's: one out of range is registered under the command's
// own, and a refusal or a hold elsewhere is still that command's.
TEST_F(Applier, ARefusalBelongsToItsCommandWhateverIdentifierWasStored) {
    // 99 is out of range, so the hot key goes by the command's own identifier 3, the number used
    // in heldElsewhere below.
    settings.clearAppIconsShortcut = definition(99, 125);
    server.faults.refusedKeys = {125};
    applier.apply(settings);
    EXPECT_EQ(refusalOf(ID::clearIcons), Refusal::heldElsewhere);

    server.faults.refusedKeys.clear();
    // This set lists identifiers, while refusedKeys lists key codes.
    server.faults.heldElsewhere = {3};
    ShortcutManager::shared().resumeAll();
    // The registration succeeded and the handler exists, yet the command counts as refused: a
    // handler alone does not prove that the key works.
    ASSERT_TRUE(applier.clearAppIconsHandler);
    EXPECT_EQ(refusalOf(ID::clearIcons), Refusal::heldElsewhere) << "taken again by another program";
    // Nothing is applied or resumed before the next check, so the answer has to follow the
    // server's present state and not a mark kept from earlier.
    server.faults.heldElsewhere.clear();
    EXPECT_EQ(refusalOf(ID::clearIcons), Refusal::none);
}

// A pane applies at every step of a drag: a refusal that stands costs no registration.
TEST_F(Applier, ARefusedCombinationIsTriedAgainOnlyWhenItChangesOrTheHotKeysComeBackOn) {
    server.faults.refusedKeys = {126, 125};
    applier.apply(settings);
    const auto registrations = [&] { return server.calls.size(); };
    // Refused attempts count as calls too: two refused and one accepted make 3.
    ASSERT_EQ(registrations(), 3);
    for (int step = 0; step < 5; ++step) {
        // A setting that has nothing to do with shortcuts, changed so that every apply gets
        // different Settings.
        settings.cursorAppsPlacementOffsetX = step;
        applier.apply(settings);
    }
    EXPECT_EQ(registrations(), 3) << "nothing changed, refused or not";
    EXPECT_TRUE(refused(ID::appAdditions));
    EXPECT_TRUE(refused(ID::clearIcons));

    settings.cursorAppListShortcut = definition(0, 40);
    applier.apply(settings);
    ASSERT_EQ(registrations(), 4) << "a changed combination is tried";
    EXPECT_EQ(server.calls.last().keyCode, 40);
    EXPECT_FALSE(refused(ID::appAdditions));
    EXPECT_TRUE(refused(ID::clearIcons)) << "the other refusal stands";

    server.faults.refusedKeys.clear();
    ShortcutManager::shared().pauseAll();
    // The key is free again, but nothing is tried while the manager is paused; the attempt waits
    // for resumeAll.
    applier.apply(settings);
    EXPECT_EQ(registrations(), 4);
    ShortcutManager::shared().resumeAll();
    ASSERT_EQ(registrations(), 5) << "the hot keys came back on";
    EXPECT_EQ(server.calls.last().keyCode, 125);
    EXPECT_TRUE(applier.clearAppIconsHandler);
    EXPECT_TRUE(ShortcutManager::shared().refusedCommands.isEmpty());
    ShortcutManager::shared().resumeAll();
    applier.apply(settings);
    EXPECT_EQ(registrations(), 5) << "nothing refused, nothing tried";
}

TEST_F(Applier, PauseAndResumeToggleEveryActiveHotKey) {
    applier.apply(settings);
    ShortcutManager::shared().pauseAll();
    EXPECT_TRUE(ShortcutManager::shared().isPaused);
    EXPECT_FALSE(server.isHotKeyEnabled(0));
    EXPECT_FALSE(server.isHotKeyEnabled(3));
    // Also leaves the shared manager unpaused for the tests that follow.
    ShortcutManager::shared().resumeAll();
    EXPECT_TRUE(server.isHotKeyEnabled(0));
    EXPECT_FALSE(ShortcutManager::shared().isPaused);
}

TEST_F(Applier, TimerShortcutsAreRegisteredOnlyWithTheTimerFeature) {
    settings.setTimerShortcut = definition(4, 17);
    settings.clearCompletedTimerShortcut = definition(5, 31);
    applier.apply(settings);
    EXPECT_FALSE(server.registered.contains(4));
    EXPECT_FALSE(applier.setTimerHandler);
    emit server.pressed(4);
    EXPECT_TRUE(actions.calls.isEmpty());

    // The same applier picks the flag up at its next apply, so the flag is read there and not once
    // at construction.
    UserDefaults::setValue(timerFlag, true);
    applier.apply(settings);
    EXPECT_EQ(server.registered.keys(), (QList<qint64>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(applier.setTimerHandler);
    EXPECT_TRUE(applier.clearCompletedTimerHandler);
}

TEST_F(Applier, HandlersGoneWithTheApplierRunNothing) {
    {
        ShortcutApplier shortLived{actions};
        shortLived.apply(settings);
    }
    // The fixture's own applier has applied nothing in this test, so handlers found here could
    // only be left over from the short-lived one.
    EXPECT_TRUE(ShortcutManager::shared().activeHandlers.isEmpty());
    emit server.pressed(0);
    EXPECT_TRUE(actions.calls.isEmpty());
}
