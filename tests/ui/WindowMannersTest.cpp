#include "ui/WindowManners.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Takes Escape for itself, as a shortcut recorder does while it records.
class KeyTaker : public QLineEdit {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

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
        Window window;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
        window.taker->setFocus();
        QTest::keyClick(window.taker, key.key, key.modifiers);
        EXPECT_TRUE(window.widget.isVisible()) << "the control's key: " << key.key;
        window.field->setFocus();
        QTest::keyClick(window.field, key.key, key.modifiers);
        EXPECT_FALSE(window.widget.isVisible()) << key.key;
    }
}
