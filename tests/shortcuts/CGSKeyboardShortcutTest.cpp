/*
 * Checks the life of a global hot key from registration to process exit, against an in-memory
 * server. CGSKeyboardShortcut::create masks the flags, refuses identifiers already in use and then
 * asks the server, whose refusal surfaces as a CGError. Presses come back as server signals
 * carrying an identifier and reach the recognizer bound to that shortcut. Registrations outlive a
 * single test unless invalidated, so the fixture clears them while its server still exists.
 */
#include "shortcuts/CGSKeyboardShortcut.h"

#include "fakes/FakeHotKeyServer.h"
#include "shortcuts/PressShortcutRecognizer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {
using Policy = CGSKeyboardShortcut::AcquisitionPolicy;

class ShortcutRegistration : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the server is still there when
    // the shortcuts are released. Identifiers left behind would collide with those of the next
    // test.
    ~ShortcutRegistration() override { CGSKeyboardShortcut::invalidateAll(); }
    // Turns the outcome of create into a number: the code of the CGError, or 0 when nothing was
    // thrown. Other exception types pass through and fail the test.
    int failure(std::int64_t id, quint16 key, Policy policy) {
        try {
            auto kept = CGSKeyboardShortcut::create(id, key, 0x100000, policy);
        } catch (const CGError& error) {
            return error.code;
        }
        return 0;
    }
    FakeHotKeyServer server;
};
} // namespace

TEST_F(ShortcutRegistration, RegistersMaskedFlagsAndRefusesADuplicateWithoutAskingTheServer) {
    const auto first = CGSKeyboardShortcut::create(3, 125, 0x120108, Policy::none);
    EXPECT_EQ(first->modifierFlags, 0x120000u) << "device-dependent low bits are dropped";
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_EQ(server.calls[0].flags, 0x120000u);
    EXPECT_FALSE(server.calls[0].exclusive);

    // The key differs from the first registration, 126 against 125, so the identifier alone causes
    // the refusal. Code 1004 is raised before the server is asked, unlike 1011 below.
    EXPECT_EQ(failure(3, 126, Policy::none), 1004);
    EXPECT_EQ(server.calls.size(), 1) << "a duplicate identifier makes no server call";
    EXPECT_TRUE(server.isHotKeyEnabled(3)) << "the first registration keeps working";
}

// An X grab has no non-exclusive form: a refused hot key is asked for once, whatever the policy.
TEST_F(ShortcutRegistration, ARefusalIsFinalUnderEveryPolicy) {
    server.faults.refusedKeys.insert(12);
    // Pairs a policy with the exclusive flag the server should see. Even exclusivelyIfPossible
    // makes one exclusive request and does not try again without it.
    const std::pair<Policy, bool> cases[] = {
        {Policy::none, false}, {Policy::exclusively, true}, {Policy::exclusivelyIfPossible, true}};
    for (const auto& [policy, exclusive] : cases) {
        // Emptied so that the count of one below covers this policy alone.
        server.calls.clear();
        EXPECT_EQ(failure(4, 12, policy), 1011);
        ASSERT_EQ(server.calls.size(), 1);
        EXPECT_EQ(server.calls[0].exclusive, exclusive);
    }
    EXPECT_EQ(CGSKeyboardShortcut::registeredCount(), 0);
}

TEST_F(ShortcutRegistration, PressesReachOnlyTheirOwnRecognizerUntilTheBindingIsDropped) {
    const auto up = CGSKeyboardShortcut::create(0, 126, 0x120000, Policy::none);
    const auto down = CGSKeyboardShortcut::create(3, 125, 0x120000, Policy::none);
    // Declared ahead of the recognizers, whose actions hold references to these counters, so the
    // counters live longer.
    int upRuns = 0, downRuns = 0;
    auto upRecognizer = std::make_shared<PressShortcutRecognizer>([&] { ++upRuns; });
    auto downRecognizer = std::make_shared<PressShortcutRecognizer>([&] { ++downRuns; });
    auto upBinding = upRecognizer->observeShortcut(*up);
    auto downBinding = downRecognizer->observeShortcut(*down);

    emit server.pressed(0);
    emit server.pressed(0);
    emit server.released(0);
    // No shortcut has identifier 99, so this press must run neither action.
    emit server.pressed(99);
    EXPECT_EQ(upRuns, 2) << "every press runs the action, releases never do";
    EXPECT_EQ(downRuns, 0);

    // Dropping the binding is enough to stop delivery, although the shortcut and its recognizer
    // are both still alive.
    upBinding.reset();
    emit server.pressed(0);
    EXPECT_EQ(upRuns, 2);
}

TEST_F(ShortcutRegistration, InvalidateAllFreesEveryIdentifier) {
    auto kept = CGSKeyboardShortcut::create(0, 126, 0, Policy::none);
    auto other = CGSKeyboardShortcut::create(2, 41, 0, Policy::none);
    CGSKeyboardShortcut::invalidateAll();
    EXPECT_EQ(CGSKeyboardShortcut::registeredCount(), 0);
    EXPECT_TRUE(server.registered.isEmpty());
    EXPECT_NO_THROW(CGSKeyboardShortcut::create(0, 126, 0, Policy::none))
        << "the same identifiers register again";
    // Forgets the removals made by invalidateAll, so that the list shows what destroying the old
    // object does. Its identifier 0 has been registered anew in between, and a late removal would
    // take that hot key away.
    server.removed.clear();
    kept.reset();
    EXPECT_TRUE(server.removed.isEmpty()) << "an invalidated object does not take the new hot key away";
}

namespace {
// Outlives the registry's teardown at exit: made before main, so destroyed after it.
std::weak_ptr<CGSKeyboardShortcut> lastShortcut;
} // namespace

TEST(HotKeyRegistry, ReleasesTheShortcutsItAloneHoldsAtExit) {
    // A fresh process, so that the registry is made after the check below is registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers and static destructors run in reverse order. The check is registered before
    // the first create call builds the registry, so it runs after the registry is destroyed. An
    // expired pointer then ends the process with 0, a live one with 3, which fails the
    // expectation. std::exit does not unwind the stack, so the local server stays in place during
    // that teardown.
    EXPECT_EXIT(
        {
            FakeHotKeyServer server;
            // Runs after the registry has gone: a shortcut still alive then has leaked.
            std::atexit([] { std::_Exit(lastShortcut.expired() ? 0 : 3); });
            CGSKeyboardShortcut::create(9, 40, 0x100000, Policy::none);
            lastShortcut = CGSKeyboardShortcut::create(10, 41, 0x100000, Policy::none);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
