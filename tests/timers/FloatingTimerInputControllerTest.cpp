/*
 * Drives FloatingTimerInputController with key events on its text field, over two fake monitors
 * and a pointer position set by the test. toggle opens a small panel near the pointer or closes
 * the open one. Return on a valid duration adds an entry to the TimerCreator and sends one event
 * to the callback, while a refused text leaves the panel open with the reason shown. Panel and
 * field last only until the panel closes, so both have to be fetched again after it reopens.
 */
#include "timers/FloatingTimerInputController.h"

#include "common/EventLoopWait.h"
#include "fakes/FakeScreens.h"
#include "platform/common/RefusedEntry.h"
#include "timers/TimerCreator.h"
#include "timers/TimerInputField.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// One call of the controller's event callback. The defaulted comparison lets a test check the
// whole list, names and properties, in one go.
struct RecordedEvent {
    QString name;
    QVariantMap properties;
    bool operator==(const RecordedEvent&) const = default;
};

class DurationPanel : public ::testing::Test {
protected:
    // With no field open the ASSERT leaves only this helper, and the calling test goes on. An
    // empty text sends just the key.
    void type(const QString& text, Qt::Key key) {
        ASSERT_NE(controller.textField(), nullptr);
        QTest::keyClicks(controller.textField(), text);
        QTest::keyClick(controller.textField(), key);
    }

    // Two monitors side by side, the left one with a panel along its top.
    FakeScreens screens{{{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870), nullptr},
                         {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080), nullptr}}};
    TimerCreator creator{&QDateTime::currentDateTimeUtc, 1h};
    QList<RecordedEvent> events;
    // The controller reads this through its lambda, so assigning a point is enough to place the
    // next panel.
    QPoint pointer{100, 200};
    // Declared last, so it is destroyed before the creator, the event list and the pointer that it
    // was given or that its lambdas reach.
    FloatingTimerInputController controller{creator,
                                            [this](const QString& name, const QVariantMap& properties) {
                                                events.append({name, properties});
                                            },
                                            [this] { return pointer; }};
};

TEST_F(DurationPanel, ToggleOpensAtThePointerAndClosesWithoutStartingATimer) {
    controller.toggle();
    QWidget* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The panel starts 16 right of the pointer's x of 100 and 48 above its y of 200. At 40 high it
    // ends at 192, 8 above the pointer.
    EXPECT_EQ(panel->geometry(), QRect(116, 152, 200, 40));
    EXPECT_EQ(controller.textField()->placeholderText(), "e.g. 5, 1:30, 25m");
    EXPECT_EQ(controller.textField()->accessibleName(), "Timer duration")
        << "a screen reader names the field";
    EXPECT_TRUE(waitUntil([&] { return controller.textField()->hasFocus(); }));

    // A valid duration, so that closing by toggle is shown to discard a text that Return would
    // have accepted.
    QTest::keyClicks(controller.textField(), "25m");
    controller.toggle();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(controller.textField(), nullptr);
    // Reads the closed panel through the old pointer, which relies on the widget being hidden
    // first and deleted later, although the controller has already let go of it.
    EXPECT_FALSE(panel->isVisible());

    pointer = QPoint(300, 500);
    controller.toggle();
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_NE(controller.panel(), panel);
    EXPECT_EQ(controller.panel()->geometry().topLeft(), QPoint(316, 452));
    EXPECT_TRUE(controller.textField()->text().isEmpty());
    EXPECT_TRUE(creator.entries().isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// At a corner or an edge the panel moves just onto the pointer's screen, not onto the neighbouring one.
TEST_F(DurationPanel, APanelOpenedAtAnyCornerLiesWhollyOnThePointersScreen) {
    // For a pointer at (1439, 0) the usual offsets give (1455, -48). The x is pulled back to 1440
    // - 200 = 1240, and the y down to 30, below the strip along the top of the left monitor. The
    // right monitor has no such strip, so its panels may start at 0.
    const struct {
        QPoint pointer;
        QRect panel;
    } cases[] = {
        {{0, 0}, {16, 30, 200, 40}},           {{1439, 0}, {1240, 30, 200, 40}},
        {{0, 899}, {16, 851, 200, 40}},        {{1439, 899}, {1240, 851, 200, 40}},
        {{1440, 0}, {1456, 0, 200, 40}},       {{3359, 0}, {3160, 0, 200, 40}},
        {{3359, 1079}, {3160, 1031, 200, 40}}, {{1440, 1079}, {1456, 1031, 200, 40}},
    };
    for (const auto& c : cases) {
        pointer = c.pointer;
        controller.toggle();
        ASSERT_NE(controller.panel(), nullptr);
        EXPECT_EQ(controller.panel()->geometry(), c.panel) << c.pointer.x() << "," << c.pointer.y();
        // Closes the panel, so that the next round's toggle opens one again.
        controller.toggle();
    }
}

TEST_F(DurationPanel, APanelClosedByTheWindowManagerCountsAsClosed) {
    controller.toggle();
    ASSERT_NE(controller.panel(), nullptr);
    controller.panel()->close();
    // No event loop runs here, so a deletion posted by the close has to be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(controller.textField(), nullptr);
    EXPECT_FALSE(FloatingTimerInputController::anyPanelOpen()) << "the items beside the pointer show again";

    controller.toggle();
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_TRUE(controller.panel()->isVisible());
}

// The timer keeps the fraction while the event carries whole seconds, cut and not rounded:
// "1:30.7" gives 90.7 and 90.
struct CommitCase {
    QString typed;
    double seconds;
    qint64 recorded;
};

TEST_F(DurationPanel, ReturnOnADurationStartsATimerRecordsItAndCloses) {
    const CommitCase cases[] = {{"25m", 1500, 1500}, {"1:30.7", 90.7, 90}};
    for (const CommitCase& c : cases) {
        // Each round expects exactly one entry and one event, so those of the round before have to
        // go.
        creator.cancelAllTimers();
        events.clear();
        controller.toggle();
        type(c.typed, Qt::Key_Return);

        ASSERT_EQ(creator.entries().size(), 1) << c.typed.toStdString();
        EXPECT_EQ(creator.entries()[0].totalDuration, c.seconds);
        EXPECT_EQ(creator.entries()[0].title, std::nullopt);
        const QVariantMap properties{{"duration_seconds", c.recorded}, {"source", "custom"}};
        EXPECT_EQ(events, (QList<RecordedEvent>{{"timer_started", properties}}));
        EXPECT_EQ(controller.panel(), nullptr);
    }
}

TEST_F(DurationPanel, InvalidTextFlashesTheFieldAndKeepsThePanelOpen) {
    controller.toggle();
    TimerInputField* field = controller.textField();
    const QColor normal = field->palette().color(QPalette::Base);

    type("soon", Qt::Key_Return);

    EXPECT_NE(controller.panel(), nullptr);
    EXPECT_EQ(field->text(), "soon");
    const QColor tint = field->palette().color(QPalette::Base);
    EXPECT_NE(tint, normal);
    EXPECT_GT(tint.red(), tint.green());
    EXPECT_TRUE(creator.entries().isEmpty());
    EXPECT_TRUE(events.isEmpty());
    // The flash ends by itself; the test only waits and does not touch the field.
    EXPECT_TRUE(waitUntil([&] { return field->palette().color(QPalette::Base) == normal; }));
}

// Why the text was refused stands above the field, which stays where it was, until the text changes; the
// field is told as a refused entry meanwhile.
TEST_F(DurationPanel, ARefusalIsSaidAboveTheFieldUntilTheTextChanges) {
    controller.toggle();
    QWidget* panel = controller.panel();
    TimerInputField* field = controller.textField();
    const QRect opened = panel->geometry();
    const QPoint fieldAt = field->mapToGlobal(QPoint(0, 0));

    type("soon", Qt::Key_Return);
    const QString reason = QStringLiteral("Not a duration: try 5, 1:30 or 25m");
    EXPECT_TRUE(RefusedEntry::isMarked(field));
    EXPECT_EQ(field->accessibleDescription(), reason);
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), reason);
    EXPECT_TRUE(labels[0]->isVisible());
    EXPECT_LE(labels[0]->geometry().bottom(), field->geometry().top());
    EXPECT_GT(panel->height(), opened.height());
    // The panel is higher but its bottom edge has not moved, so all the room for the label comes
    // from raising the top edge.
    EXPECT_EQ(panel->geometry().bottom(), opened.bottom());
    EXPECT_EQ(field->mapToGlobal(QPoint(0, 0)), fieldAt);

    // Leaves "soo", which is no duration either: the refusal goes because the text changed, not
    // because it became valid.
    type("", Qt::Key_Backspace);
    EXPECT_FALSE(RefusedEntry::isMarked(field));
    EXPECT_TRUE(field->accessibleDescription().isEmpty());
    EXPECT_FALSE(labels[0]->isVisible());
    EXPECT_EQ(panel->geometry(), opened);
    EXPECT_EQ(field->mapToGlobal(QPoint(0, 0)), fieldAt);
}

TEST_F(DurationPanel, OnlyTheMainReturnKeyCommitsAndEscapeCancels) {
    controller.toggle();
    QTest::keyClicks(controller.textField(), "25m");
    // Qt reports the keypad's Enter as a key of its own, apart from Key_Return. The text is valid,
    // so only the choice of key keeps the timer from starting.
    QTest::keyClick(controller.textField(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(controller.panel(), nullptr);
    EXPECT_TRUE(creator.entries().isEmpty());

    QTest::keyClick(controller.textField(), Qt::Key_Escape);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_TRUE(creator.entries().isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
