/*
 * Checks two window behaviours: closing by Escape or Ctrl+W, and moving a window by dragging its
 * background. Each uses a small window built for it, with controls that compete for the same
 * input. The key tests send keys to whichever control has the focus. The drag tests deliver mouse
 * events by hand, in global coordinates fixed when the window was shown, because the window may
 * move under the pointer.
 */
#include "ui/WindowManners.h"

#include "common/EventLoopWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Takes Escape for itself, as a shortcut recorder does while it records.
class KeyTaker : public QLineEdit {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            // Qt sends this event to the focused widget before it tries shortcuts; accepting it
            // makes the key arrive as an ordinary key press instead.
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

// The layout gives both fields to `widget` as children, so the pointers are not owned here. The
// widget lives on the stack and closing only hides it, which lets the test ask for its visibility
// afterwards.
struct Window {
    Window() {
        auto* column = new QVBoxLayout(&widget);
        column->addWidget(field = new QLineEdit);
        column->addWidget(taker = new KeyTaker);
        WindowManners::closeWithKeys(&widget);
        widget.show();
        widget.activateWindow();
    }
    QWidget widget;
    QLineEdit* field;
    KeyTaker* taker;
};
} // namespace

TEST(WindowManners, EscapeAndCtrlWCloseTheWindowUnlessAControlTakesTheKey) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}};
    for (const auto& key : keys) {
        // A new window for each key, since the second press closes it.
        Window window;
        // Keyboard focus needs an active window, and activation may arrive late from the window
        // system.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget, stretchedDeadline(5000)));
        // The control that takes the key goes first, while the window must still be open.
        window.taker->setFocus();
        QTest::keyClick(window.taker, key.key, key.modifiers);
        EXPECT_TRUE(window.widget.isVisible()) << "the control's key: " << key.key;
        window.field->setFocus();
        QTest::keyClick(window.field, key.key, key.modifiers);
        EXPECT_FALSE(window.widget.isVisible()) << key.key;
    }
}

namespace {
// Lets every press pass, as a shortcut recorder that already holds a combination does.
class PassingControl : public QWidget {
public:
    // No mouse handler is overridden: a plain QWidget ignores presses, so they travel on to the
    // window. The minimum size gives the test something to hit.
    PassingControl() {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(80, 30);
    }
};

struct DraggedWindow {
    DraggedWindow() {
        auto* column = new QVBoxLayout(&widget);
        column->addWidget(background = new QLabel(QStringLiteral("Background")));
        column->addWidget(control = new PassingControl);
        column->addWidget(disabled = new QPushButton(QStringLiteral("Off")));
        disabled->setEnabled(false);
        WindowManners::moveByBackground(&widget);
        widget.setGeometry(200, 200, 240, 200);
        widget.show();
        // Taken once and not updated, so that a given `at` means the same point of the screen
        // after the window has moved.
        shownAt = widget.mapToGlobal(QPoint(0, 0));
    }
    // Sends a mouse event at `at` (coordinates of the window where it was shown) to the enabled widget that
    // was under it at the press, as the toolkit delivers it.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const QPoint global = shownAt + at;
        if (type == QEvent::MouseButtonPress) {
            // The receiver is chosen at the press and kept for the moves and the release, like
            // Qt's implicit mouse grab. `childAt` also finds disabled widgets, hence the climb to
            // an enabled parent; over empty space the window itself receives the event.
            target = widget.childAt(widget.mapFromGlobal(global));
            while (target && !target->isEnabled())
                target = target->parentWidget();
            if (!target) target = &widget;
        }
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local position is worked out anew for each event, since it changes as the window
        // moves while the global one does not.
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // A direct child's geometry is already in the window's coordinates.
    QPoint centreOf(QWidget* child) const { return child->geometry().center(); }
    QWidget widget;
    QLabel* background;
    PassingControl* control;
    QPushButton* disabled;
    QPoint shownAt;
    QWidget* target = &widget;
};
} // namespace

// A press that a control received, even one it let pass or a disabled control, never moves the window.
TEST(WindowManners, APressOnAControlNeverDragsTheWindow) {
    const int distance = QApplication::styleHints()->startDragDistance();
    for (const bool disabled : {false, true}) {
        DraggedWindow window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.widget, stretchedDeadline(5000)));
        const QPoint start = window.widget.pos();
        // For the disabled button the press goes to the window itself, so the receiver alone does
        // not tell it from a press on the background.
        const QPoint at = disabled ? window.centreOf(window.disabled) : window.centreOf(window.control);
        window.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        // Well past the drag distance, so that only the place of the press can keep the window
        // still.
        window.mouse(QEvent::MouseMove, at + QPoint(distance * 3, distance * 2), Qt::LeftButton);
        window.mouse(QEvent::MouseButtonRelease, at + QPoint(distance * 3, distance * 2), Qt::NoButton);
        EXPECT_EQ(window.widget.pos(), start);
    }
}

// A background press moves the window only past the drag distance; the release ends the move.
TEST(WindowManners, TheBackgroundDragsPastTheDragDistanceUntilTheRelease) {
    const int distance = QApplication::styleHints()->startDragDistance();
    DraggedWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.widget, stretchedDeadline(5000)));
    const QPoint start = window.widget.pos();
    const QPoint at = window.centreOf(window.background);
    window.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // One pixel short of the distance at which a drag begins.
    window.mouse(QEvent::MouseMove, at + QPoint(distance - 1, 0), Qt::LeftButton);
    EXPECT_EQ(window.widget.pos(), start) << "within the drag distance";
    window.mouse(QEvent::MouseButtonRelease, at + QPoint(distance - 1, 0), Qt::NoButton);
    // Far enough to start a drag if the press were still remembered.
    window.mouse(QEvent::MouseMove, at + QPoint(distance * 4, 0), Qt::NoButton);
    EXPECT_EQ(window.widget.pos(), start) << "a quick click leaves nothing following the pointer";

    window.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    window.mouse(QEvent::MouseMove, at + QPoint(distance, 0), Qt::LeftButton);
    // The expected position is the start plus the whole offset from the press, so the pixels used
    // up in reaching the drag distance are not lost.
    window.mouse(QEvent::MouseMove, at + QPoint(-30, 45), Qt::LeftButton);
    EXPECT_EQ(window.widget.pos(), start + QPoint(-30, 45)) << "the window follows the pointer";
    window.mouse(QEvent::MouseButtonRelease, at + QPoint(-30, 45), Qt::NoButton);
    window.mouse(QEvent::MouseMove, at + QPoint(50, 50), Qt::NoButton);
    EXPECT_EQ(window.widget.pos(), start + QPoint(-30, 45)) << "the release ends the move";
}
