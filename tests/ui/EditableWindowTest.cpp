/*
 * Sends editing keys to a window holding a text field and a button, and checks where they end up.
 * Key clicks on the field show select all, copy, cut and paste working through the clipboard,
 * while direct calls to performKeyEquivalent show by a false result which keys the window leaves
 * alone.
 */
#include "ui/EditableWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
class Editable : public ::testing::Test {
protected:
    Editable() {
        // A layout set on the window makes it the parent of the widgets added, so it deletes field
        // and button.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        field->setFocus();
        // Qt gives a widget keyboard focus only inside the active window.
        QApplication::setActiveWindow(&window);
    }
    EditableWindow window;
    QLineEdit* field = new QLineEdit(QStringLiteral("hello"));
    QPushButton* button = new QPushButton(QStringLiteral("OK"));
};
} // namespace

TEST_F(Editable, ControlWithTheEditingLettersReachesTheFocusedField) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "hello");
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    // Cuts the text still selected by Control-A, leaving the field empty for the paste below.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    // Other modifiers are not looked at: Control-Shift-V pastes too, once.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), "hello");
}

TEST_F(Editable, OtherKeysAndWidgetsWithoutTheCommandGoTheirUsualWay) {
    const QKeyEvent quit(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"));
    EXPECT_FALSE(window.performKeyEquivalent(quit));
    const QKeyEvent plain(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
    EXPECT_FALSE(window.performKeyEquivalent(plain));
    button->setFocus();
    const QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    EXPECT_FALSE(window.performKeyEquivalent(paste)) << "a button cannot paste";
}
