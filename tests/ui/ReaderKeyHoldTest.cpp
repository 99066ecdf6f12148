#include "ui/ReaderKeyHold.h"

#include "common/EventLoopWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
bool readerListens = false;

bool listening() {
    return readerListens;
}

// A window with a field that has the keyboard, shown, and deleted as it closes.
QWidget* shownWindow(QLineEdit*& field) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(window);
    column->addWidget(field = new QLineEdit);
    window->show();
    field->setFocus();
    return window;
}

// What Qt hands the window once a reader has answered for a key: a copy, posted to the window.
void handHeldKey(QWidget* window, const QString& text) {
    QCoreApplication::postEvent(window->windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, text));
}

class ReaderKeyHoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ReaderKeyHold::install(&listening); }
    void TearDown() override { readerListens = false; }
};
} // namespace

// Closed while a reader listens, the window is kept, hidden, until the keys held for it are in: those go
// nowhere, and then it goes by itself.
TEST_F(ReaderKeyHoldTest, AClosedWindowStaysUntilTheReadersKeysAreInAndTakesNoneOfThem) {
    readerListens = true;
    QLineEdit* field = nullptr;
    const QPointer<QWidget> window = shownWindow(field);
    ASSERT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ReaderKeyHold::holding(window));
    handHeldKey(window, QStringLiteral("x"));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !window; }));
}

// With no reader the window goes as it closes, and is never held.
TEST_F(ReaderKeyHoldTest, WithNoReaderAClosedWindowGoesAtOnce) {
    QLineEdit* field = nullptr;
    const QPointer<QWidget> window = shownWindow(field);
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(ReaderKeyHold::holding(window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

// A window its owner deletes waits the same way; a window still open takes its keys.
TEST_F(ReaderKeyHoldTest, AnOwnerWaitsForTheHeldKeysAndAnOpenWindowTakesThem) {
    readerListens = true;
    QLineEdit* field = nullptr;
    QWidget* window = shownWindow(field);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    handHeldKey(window, QStringLiteral("x"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(field->text().toStdString(), "x");
    QObject owner;
    bool done = false;
    window->hide();
    ReaderKeyHold::afterHeldKeys(window, &owner, [&] {
        done = true;
        delete window;
    });
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(done);
    handHeldKey(window, QStringLiteral("y"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(field->text().toStdString(), "x");
    EXPECT_TRUE(waitUntil([&] { return done; }));
}
