/*
 * Checks when change handlers run and what they see. Assigning a value does not call its handlers
 * at once: they run when the event loop turns, when the outermost change scope ends, or when the
 * store is told to settle. What counts is the value at that moment against the one last handled,
 * so steps in between leave no trace. The tests read the order and the values from a shared list
 * of runs.
 */
#include "ui/StateStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A store with two numbers and a record of each handler run, "name=value".
struct Store : ::testing::Test {
    // Declared first because `x` and `y` are made from it, and so destroyed after the values and
    // the handler tokens.
    StateStore store;
    StateStore::Value<double> x = store.value(0.0);
    StateStore::Value<double> y = store.value(0.0);
    // The tokens keep the handlers attached; erasing one detaches its handler.
    std::vector<StateStore::Handler> handlers;
    QStringList runs;

    void record(const QString& name, const StateStore::Value<double>& value) {
        handlers.push_back(
            value.onChange([this, name](double v) { runs << name + "=" + QString::number(v); }));
    }
    // What the event loop does after the code that made the changes has returned.
    static void returnToTheEventLoop() { QCoreApplication::processEvents(); }
};

} // namespace

TEST_F(Store, HandlersRunAfterTheCodeReturnsInAttachmentOrderAndNeverForTheValueTheyStartWith) {
    x.set(7);
    record("a", x);
    record("b", y);
    record("c", x);
    returnToTheEventLoop();
    EXPECT_TRUE(runs.isEmpty()) << "7 was current when the handlers were attached";

    // `y` is set before `x`, yet "a" still runs first: the order is that of attachment, not of
    // assignment.
    y.set(5);
    x.set(2);
    EXPECT_TRUE(runs.isEmpty()) << "nothing runs while the code that changed them is still running";
    returnToTheEventLoop();
    EXPECT_EQ(runs, QStringList({"a=2", "b=5", "c=2"}));

    runs.clear();
    x.set(9);
    x.set(2);
    y.set(5);
    returnToTheEventLoop();
    EXPECT_TRUE(runs.isEmpty()) << "back to the values last handled, and an unchanged one";

    runs.clear();
    // The first token belongs to "a", which leaves "c" as the only handler on `x`.
    handlers.erase(handlers.begin());
    x.set(4);
    returnToTheEventLoop();
    EXPECT_EQ(runs, QStringList({"c=4"})) << "a handler whose token is gone does not run";
}

TEST_F(Store, AnEditIsHandledWhenItsOutermostChangeEnds) {
    record("x", x);
    record("y", y);
    {
        // The scope object ends the change in its destructor, so the braces decide when the
        // handlers run.
        const StateStore::Change edit(store);
        x.set(1);
        y.set(2);
        {
            const StateStore::Change inner(store);
            x.set(3);
        }
        EXPECT_TRUE(runs.isEmpty()) << "an inner change does not end the edit";
    }
    EXPECT_EQ(runs, QStringList({"x=3", "y=2"})) << "handled before the event loop runs again";
    returnToTheEventLoop();
    EXPECT_EQ(runs.size(), 2);
}

TEST_F(Store, ANumberThatIsNotANumberEqualsAnother) {
    record("x", x);
    // NaN compares unequal even to itself, so a plain comparison would see a change at each
    // assignment. Going from 0 to NaN is one change; a NaN with another payload is none.
    x.set(std::nan(""));
    returnToTheEventLoop();
    x.set(std::nan("1"));
    returnToTheEventLoop();
    EXPECT_EQ(runs, QStringList({"x=nan"}));
}

// A loader turns a flag on, assigns, and turns it off: the handlers see the flag off and the last values.
TEST_F(Store, ALoadersChangesRunTheirHandlersOnceAfterTheLoader) {
    bool loading = false;
    int runsWhileLoading = 0;
    handlers.push_back(x.onChange([&](double v) {
        // Reads the flag as it is when the handler runs, adding 1 if the loader were still at
        // work.
        runsWhileLoading += loading;
        runs << "x=" + QString::number(v);
    }));
    record("y", y);
    loading = true;
    for (double v : {1.0, 2.0, 3.0})
        x.set(v);
    y.set(1);
    loading = false;
    returnToTheEventLoop();
    EXPECT_EQ(runs, QStringList({"x=3", "y=1"}));
    EXPECT_EQ(runsWhileLoading, 0);
}

TEST_F(Store, ChangesMadeByHandlersCascadeAndStopAfterABoundedNumberOfRounds) {
    handlers.push_back(x.onChange([this](double v) { y.set(v + 1); }));
    record("y", y);
    x.set(1);
    store.settle();
    EXPECT_EQ(runs, QStringList({"y=2"})) << "a handler's change runs its handler in the same settling";

    // Two handlers that keep changing each other's value.
    int rounds = 0;
    // With the handler above this makes an endless chain: x = 10 gives y = 11, then x = 12, y = 13
    // and so on, until the limit on rounds stops it.
    handlers.push_back(y.onChange([&](double v) {
        ++rounds;
        x.set(v + 1);
    }));
    x.set(10);
    store.settle();
    EXPECT_EQ(rounds, StateStore::maxRounds);
    returnToTheEventLoop();
    EXPECT_EQ(rounds, StateStore::maxRounds) << "what is left waits for the next change";
}

TEST_F(Store, ASilentLoadRunsNoHandlerButIsShownAndLaterChangesRunAsUsual) {
    record("x", x);
    record("y", y);
    int shown = 0;
    QObject::connect(&store, &StateStore::valueChanged, [&] { ++shown; });
    // Still pending when the silent load begins, to show that the load does not swallow changes
    // made before it.
    y.set(1);
    store.silently([&] {
        x.set(5);
        x.set(6);
    });
    returnToTheEventLoop();
    EXPECT_EQ(runs, QStringList({"y=1"})) << "the silent assignments ran nothing; the other change did";
    // One for `y` and two for the silent assignments to `x`: the signal is sent for these too.
    EXPECT_EQ(shown, 3);
    x.set(7);
    returnToTheEventLoop();
    EXPECT_EQ(runs, QStringList({"y=1", "x=7"}));
}
