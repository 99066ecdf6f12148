/*
 * Drives the shortcut recorder control with synthetic clicks and key events, and checks what it
 * stores, shows, announces and tells its delegate. The fixture shows the control in an active
 * window beside a second focusable widget, with a fake hot key server and a delegate that logs its
 * questions. A typical test starts a recording by a click, sends a key event with X keycodes and
 * reads the resulting shortcut. Focus matters throughout: gaining it suspends the hot keys, and
 * losing it ends a recording.
 */
#include "shortcuts/KeyboardShortcutView.h"

#include "common/DarkPalette.h"
#include "common/EventLoopWait.h"
#include "fakes/FakeHotKeyServer.h"
#include "platform/common/SuperKeyTranslator.h"
#include "settings/MenuKeyEquivalents.h"
#include "shortcuts/KeyboardShortcutViewDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// X keycodes of the evdev numbering and the stored key codes of the same keys.
constexpr quint32 xK = 45, xA = 38, xEscape = 9, xDelete = 119, xF5 = 71, xControl = 37, xAlt = 64;
constexpr quint16 keyK = 40, keyA = 0, keyEscape = 53, keyDelete = 117, keyF5 = 96;
// Bits are combined with or, as in control | option, which gives 0xc0000. The further bit 0x100000
// in some values below is the one shown as Super.
constexpr quint64 shift = 0x20000, control = 0x40000, option = 0x80000, capsLock = 0x10000;

// Answers the control's questions from two switches and keeps a log. By default it accepts
// everything, so tests that need the control's own rules must remove it.
class RecordingDelegate : public KeyboardShortcutViewDelegate {
public:
    bool shortcutViewShouldBeginRecording(KeyboardShortcutView*) override {
        // Counted before answering, so a refused start is counted as well.
        ++beginQuestions;
        return allowBegin;
    }
    bool shortcutViewShouldRecord(KeyboardShortcutView*, quint16 keyCode, quint64 flags) override {
        offered.append({keyCode, flags});
        return acceptKeys;
    }
    void shortcutViewDidEndRecording(KeyboardShortcutView* view) override {
        ++ends;
        // Read inside the callback on purpose: it shows whether the control had already stored the
        // new value when it reported the end.
        shortcutAtEnd = view->shortcut();
    }
    bool allowBegin = true;
    bool acceptKeys = true;
    int beginQuestions = 0;
    int ends = 0;
    QList<KeyboardShortcutView::Shortcut> offered;
    std::optional<KeyboardShortcutView::Shortcut> shortcutAtEnd;
};

class ShortcutView : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        view = new KeyboardShortcutView(&window);
        other = new QWidget(&window);
        // Gives tests a place to move the focus to, which takes it from the control.
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(view);
        layout->addWidget(other);
        view->setDelegate(&delegate);
        window.show();
        window.activateWindow();
        // Focus events reach widgets in the active window, so nothing below would mean much
        // without it. A fatal failure here makes the framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, stretchedDeadline(5000)));
        view->setFocus();
        QCoreApplication::processEvents();
    }
    // Stops callbacks into the delegate before the fixture is taken apart.
    void TearDown() override { view->setDelegate(nullptr); }

    // Delivers the event straight to the control and returns once it is handled, whatever has the
    // focus or the keyboard grab. The scan code carries the X keycode, and the native value
    // carries the raw X modifier state, which can tell Caps Lock where Qt's modifiers cannot.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode,
              quint32 native = 0) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, native);
        QApplication::sendEvent(view, &event);
    }
    void press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 native = 0) {
        send(QEvent::KeyPress, key, modifiers, scanCode, native);
    }
    // Works only while the control has no shortcut, since otherwise the click just focuses it.
    // Tests that loop therefore reset the shortcut first.
    void startRecording() {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, view->height() / 2));
        ASSERT_TRUE(view->isRecording());
    }

    FakeHotKeyServer server;
    RecordingDelegate delegate;
    // Owns both widgets as their parent. Being declared after the server and the delegate, it is
    // destroyed before them.
    QWidget window;
    KeyboardShortcutView* view = nullptr;
    QWidget* other = nullptr;
};
} // namespace

TEST_F(ShortcutView, AClickStartsRecordingAndModifiersShowWhileHeld) {
    // Created before the click, so that the first announcement is caught.
    QSignalSpy announcements(view, &KeyboardShortcutView::announcementRequested);
    EXPECT_EQ(view->displayText(), "Click to Set");
    startRecording();
    EXPECT_EQ(delegate.beginQuestions, 1);
    EXPECT_EQ(announcements.value(0).value(0).toString(), "Now recording a shortcut");
    EXPECT_EQ(view->displayText(), "") << "the placeholder shows until a modifier is held";
    EXPECT_EQ(view->accessibleName(), "none");

    press(Qt::Key_Control, Qt::ControlModifier, xControl);
    press(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, xAlt);
    EXPECT_EQ(view->displayText(), "Ctrl+Alt");
    EXPECT_EQ(view->accessibleName(), "Ctrl+Alt");
    EXPECT_TRUE(view->toolTip().startsWith("Keyboard Shortcut: Ctrl+Alt\n\n"));
    EXPECT_TRUE(delegate.offered.isEmpty()) << "a modifier alone is not a key press to record";
    // The release still carries the Alt modifier, as X reports the state from before the event.
    // The control has to take the released key out itself to get from "Ctrl+Alt" to "Ctrl".
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, xAlt);
    EXPECT_EQ(view->displayText(), "Ctrl");
    EXPECT_TRUE(view->isRecording());
}

// The recorder writes a combination as the tray menu does, and the longest still fits its 150-point field.
TEST_F(ShortcutView, CombinationsReadAsTheMenusWriteThemAndFitTheField) {
    // Qt calls this modifier Meta on Linux, while the text expected at the end says Super, so the
    // translator goes in before any text is made.
    SuperKeyTranslator::install();
    // The width checks below depend on this size.
    view->setFixedSize(150, 24);
    const struct {
        quint16 keyCode;
        quint64 flags;
    } cases[] = {
        {126, 0x120000}, {keyK, control | option}, {keyF5, 0x1c0000}, {125, shift}, {keyA, 0x1e0000}};
    for (const auto& c : cases) {
        view->setShortcut(KeyboardShortcutView::Shortcut{c.keyCode, c.flags});
        // The expected text comes from the menu's own functions, so the control and the menu
        // cannot drift apart unnoticed. For example, 0x1c0000 is 0x100000, option and control
        // together, without shift.
        const QString menu =
            menuKeySequence(keyEquivalentKey(c.keyCode), c.flags).toString(QKeySequence::NativeText);
        EXPECT_EQ(view->displayText(), menu);
        EXPECT_LE(QFontMetrics(view->textFont()).horizontalAdvance(view->displayText()),
                  view->textArea().width())
            << menu.toStdString();
    }
    // The longest there is shrinks to a legible size and is cut short in its middle beyond that.
    view->setShortcut(KeyboardShortcutView::Shortcut{121, 0x1e0000});
    // The full text is still reported even when the painted one is shortened. Only the lower bound
    // of the font size is checked here, not the fit.
    EXPECT_EQ(view->displayText(), "Super+Ctrl+Alt+Shift+Page Down");
    EXPECT_GE(view->textFont().pointSizeF(), 7);
}

TEST_F(ShortcutView, TheNextKeyBecomesTheShortcutWithItsModifierBitsAndKeyCode) {
    QSignalSpy changes(view, &KeyboardShortcutView::shortcutChanged);
    QSignalSpy announcements(view, &KeyboardShortcutView::announcementRequested);
    startRecording();
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, xK);
    ASSERT_TRUE(view->shortcut().has_value());
    EXPECT_EQ(view->shortcut()->keyCode, keyK);
    // The two Qt modifiers become 0x40000 | 0x80000, with no other bits added.
    EXPECT_EQ(view->shortcut()->modifierFlags, control | option);
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(delegate.ends, 1);
    EXPECT_EQ(delegate.shortcutAtEnd, view->shortcut()) << "the delegate reads the new shortcut at the end";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(announcements.last().value(0).toString(), "Shortcut recorded");
    EXPECT_EQ(view->displayText(), "Ctrl+Alt+K");
    EXPECT_EQ(view->accessibleName(), "Ctrl+Alt+K");
    EXPECT_EQ(view->clearButton()->accessibleName(), "Clear Shortcut");
}

TEST_F(ShortcutView, WithADelegateThatTakesEverythingEscapeAndDeleteAreShortcutsToo) {
    const struct {
        int key;
        quint32 scanCode;
        quint16 keyCode;
    } keys[] = {{Qt::Key_Escape, xEscape, keyEscape}, {Qt::Key_Delete, xDelete, keyDelete}};
    for (const auto& key : keys) {
        // With a shortcut left from the previous key, the click would not start a recording.
        view->setShortcut(std::nullopt);
        startRecording();
        press(key.key, Qt::NoModifier, key.scanCode);
        ASSERT_TRUE(view->shortcut().has_value());
        EXPECT_EQ(view->shortcut()->keyCode, key.keyCode);
        EXPECT_EQ(view->shortcut()->modifierFlags, 0u);
        EXPECT_FALSE(view->isRecording());
    }
}

TEST_F(ShortcutView, WithoutADelegateAKeyNeedsAModifierOrMustBeAFunctionKey) {
    // With no delegate to ask, the control falls back to its own rule for which keys it accepts.
    view->setDelegate(nullptr);
    // Native bits 0x1 and 0x2 are Shift and Caps Lock in X. Caps Lock alone does not count as a
    // modifier, so the fourth row is refused. Together with Shift it is recorded as well, which
    // gives 0x20000 | 0x10000 = 0x30000.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 nativeModifiers;
        bool accepted;
        quint64 flags;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, xA, 0, false, 0},
        {Qt::Key_A, Qt::ShiftModifier, xA, 0x1, true, shift},
        {Qt::Key_F5, Qt::NoModifier, xF5, 0, true, 0},
        {Qt::Key_A, Qt::NoModifier, xA, 0x2, false, 0},
        {Qt::Key_A, Qt::ShiftModifier, xA, 0x3, true, shift | capsLock},
    };
    for (const auto& c : cases) {
        view->setShortcut(std::nullopt);
        startRecording();
        press(c.key, c.modifiers, c.scanCode, c.nativeModifiers);
        EXPECT_EQ(view->shortcut().has_value(), c.accepted) << c.key << " " << c.modifiers.toInt();
        EXPECT_EQ(view->isRecording(), !c.accepted);
        // The second condition avoids reading an empty shortcut when the expectation above has
        // already failed.
        if (c.accepted && view->shortcut()) {
            EXPECT_EQ(view->shortcut()->keyCode, c.key == Qt::Key_F5 ? keyF5 : keyA);
            EXPECT_EQ(view->shortcut()->modifierFlags, c.flags) << "the event's flags are kept as they are";
        }
        // A refused key leaves the recording running, and the next round must start from an idle
        // control.
        view->endRecording();
    }
}

TEST_F(ShortcutView, TheDelegateCanRefuseTheRecordingOrAKey) {
    delegate.allowBegin = false;
    EXPECT_FALSE(view->beginRecording());
    EXPECT_FALSE(view->isRecording());

    delegate.allowBegin = true;
    delegate.acceptKeys = false;
    startRecording();
    press(Qt::Key_K, Qt::ControlModifier, xK);
    EXPECT_FALSE(view->shortcut().has_value());
    EXPECT_TRUE(view->isRecording()) << "a refused key leaves the recording running";
    ASSERT_EQ(delegate.offered.size(), 1);
    EXPECT_EQ(delegate.offered[0].keyCode, keyK);
    EXPECT_EQ(delegate.offered[0].modifierFlags, control);

    // A second start during a recording succeeds at once, so the delegate must not be asked again.
    const int questions = delegate.beginQuestions;
    EXPECT_TRUE(view->beginRecording()) << "already recording";
    EXPECT_EQ(delegate.beginQuestions, questions);
    view->setEnabled(false);
    EXPECT_FALSE(view->isRecording()) << "disabling ends the recording";
    // The delegate would allow it by now, so the refusal comes from the disabled control itself.
    EXPECT_FALSE(view->beginRecording());
}

// The one button has three roles: it clears a stored shortcut, starts a recording when there is
// none, and cancels a running one.
TEST_F(ShortcutView, TheClearButtonClearsRecordsAndCancels) {
    QSignalSpy announcements(view, &KeyboardShortcutView::announcementRequested);
    view->setShortcut(KeyboardShortcutView::Shortcut{keyK, control});
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, view->height() / 2));
    EXPECT_FALSE(view->isRecording()) << "a click on a control with a shortcut only focuses it";

    view->clearButton()->click();
    EXPECT_FALSE(view->shortcut().has_value());
    // Clearing reports an end to the delegate although no recording was running.
    EXPECT_EQ(delegate.ends, 1);
    EXPECT_FALSE(delegate.shortcutAtEnd.has_value());
    EXPECT_EQ(announcements.last().value(0).toString(), "Shortcut cleared");
    EXPECT_EQ(view->clearButton()->accessibleName(), "Record Shortcut");

    view->clearButton()->click();
    EXPECT_TRUE(view->isRecording()) << "without a shortcut the button starts a recording";
    // Setting a shortcut does not end the recording. The next click therefore finds both a
    // shortcut and a running recording, and must cancel instead of clearing.
    view->setShortcut(KeyboardShortcutView::Shortcut{keyA, shift});
    const int count = announcements.count();
    view->clearButton()->click();
    EXPECT_FALSE(view->isRecording());
    EXPECT_TRUE(view->shortcut().has_value()) << "cancelling keeps the shortcut";
    // Cancelling is silent, unlike recording and clearing.
    EXPECT_EQ(announcements.count(), count);
}

TEST_F(ShortcutView, HotKeysAreOffWhileTheControlHasFocusAndTheKeyboardIsGrabbedWhileRecording) {
    // SetUp has already given the control the focus. The suspension may follow with a delay, so it
    // is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->hotKeysSuspended(); }, stretchedDeadline(5000)));
    EXPECT_EQ(server.mode, HotKeyServer::OperatingMode::disabled);
    startRecording();
    EXPECT_EQ(QWidget::keyboardGrabber(), view);
    other->setFocus();
    EXPECT_FALSE(view->isRecording()) << "losing focus ends the recording";
    // The grab must be gone as soon as the focus has moved, while the return of the hot keys just
    // below is allowed some time.
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.mode == HotKeyServer::OperatingMode::enabled; },
                                stretchedDeadline(5000)));
    EXPECT_EQ(delegate.ends, 1);
}

TEST_F(ShortcutView, OnlyRealChangesNotifyAndTheyCanBeUndone) {
    QUndoStack undo;
    view->setUndoStack(&undo);
    QSignalSpy changes(view, &KeyboardShortcutView::shortcutChanged);
    const KeyboardShortcutView::Shortcut first{keyK, control}, second{keyA, control};
    view->setShortcut(first);
    // Setting an equal value sends no signal and adds no undo step.
    view->setShortcut(first);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(undo.count(), 1);
    view->setShortcut(second);
    EXPECT_EQ(changes.count(), 2) << "the same modifiers with another key are a change";
    undo.undo();
    EXPECT_EQ(view->shortcut(), first);
    undo.redo();
    EXPECT_EQ(view->shortcut(), second);
    // Undo and redo must not push steps of their own. A push during undo would throw away the step
    // that redo needs.
    EXPECT_EQ(undo.count(), 2);
    EXPECT_EQ(undo.undoText(), "Record Shortcut");
}

TEST_F(ShortcutView, StateIsSavedAndRestoredAndDamagedStateIsSafe) {
    view->setSuggestions({{keyK, control}, {keyA, shift}});
    // A shortcut without modifiers has flags of 0 and must still come back as a shortcut, not as
    // an empty one.
    view->setShortcut(KeyboardShortcutView::Shortcut{keyF5, 0});
    KeyboardShortcutView copy;
    QSignalSpy changes(&copy, &KeyboardShortcutView::shortcutChanged);
    copy.restoreState(view->saveState());
    EXPECT_EQ(copy.suggestions(), view->suggestions());
    EXPECT_EQ(copy.shortcut(), view->shortcut());
    EXPECT_TRUE(copy.isEnabled());
    // Restoring the shortcut into an empty control counts as a single change.
    EXPECT_EQ(changes.count(), 1);

    // The first suggestion lacks its modifier flags and the second is a bare number, so both are
    // dropped. A key code of "K" is no number, so the previously restored shortcut goes too.
    QVariantMap damaged{
        {"suggestions", QVariantList{QVariantMap{{"keyCode", QVariant::fromValue<quint16>(1)}}, 5}},
        {"shortcut", QVariantMap{{"keyCode", "K"}}}};
    copy.restoreState(damaged);
    EXPECT_TRUE(copy.suggestions().isEmpty());
    EXPECT_FALSE(copy.shortcut().has_value());
    EXPECT_FALSE(copy.isEnabled()) << "a missing enabled flag disables the control";
}

TEST_F(ShortcutView, ANoticeReplacesTheToolTipAndDescriptionUntilItGoes) {
    view->setShortcut(KeyboardShortcutView::Shortcut{keyK, control | option});
    EXPECT_EQ(view->toolTip(),
              "Keyboard Shortcut: Ctrl+Alt+K\n\nClick to record a new shortcut or delete an existing "
              "shortcut.");
    view->setNotice("Not active");
    EXPECT_EQ(view->toolTip(), "Not active");
    EXPECT_EQ(view->accessibleDescription(), "Not active");
    // An empty notice means none, and the tool tip is built from the shortcut again.
    view->setNotice({});
    EXPECT_TRUE(view->toolTip().startsWith("Keyboard Shortcut"));
}

TEST_F(ShortcutView, FromTheKeyboardSpaceRecordsAndDeleteClears) {
    press(Qt::Key_Space, Qt::NoModifier, 65);
    EXPECT_TRUE(view->isRecording());
    press(Qt::Key_K, Qt::ControlModifier, xK);
    EXPECT_EQ(view->shortcut(), (KeyboardShortcutView::Shortcut{keyK, control}));
    // Outside a recording Delete clears the shortcut. During one, the same key would be offered as
    // a shortcut instead.
    press(Qt::Key_Delete, Qt::NoModifier, xDelete);
    EXPECT_FALSE(view->shortcut().has_value());
    EXPECT_FALSE(view->isRecording());
    press(Qt::Key_Return, Qt::NoModifier, 36);
    EXPECT_TRUE(view->isRecording());
}

// The field's edge stands out from the window in a dark theme as in a light one.
TEST_F(ShortcutView, ItsEdgeStandsOutInADarkTheme) {
    view->clearFocus();
    ASSERT_FALSE(view->hasFocus()) << "a focused field is edged in the accent colour";
    // The dark palette comes first, then the application's own, so the same control is repainted
    // between the two checks.
    for (const QPalette& palette : {adwaitaDarkPalette(), QApplication::palette()}) {
        view->setPalette(palette);
        const QImage image = view->grab().toImage();
        // The middle of the topmost pixel row lies on the edge, away from the corners.
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        // Compares brightness on a scale of 0 to 255. The absolute value lets the edge be lighter
        // than the window in one theme and darker in the other.
        EXPECT_GE(std::abs(qGray(edge.rgb()) - qGray(palette.color(QPalette::Window).rgb())), 60)
            << edge.name().toStdString();
    }
}
