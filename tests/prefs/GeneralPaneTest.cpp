/*
 * Drives the General pane and the smaller Locate Pointer pane as a person would, with clicks and
 * key presses. A recorded key goes from the recorder into the stored settings and on to a fake hot
 * key server, whose faults let a test refuse a key or a command; the refusal then has to appear on
 * the right row. The other tests cover the checkboxes, the autostart entry on disk and the help
 * button. Recording and focus need an active window, so those tests call show() or activate the
 * pane themselves before they send keys.
 */
#include "PrefsFixture.h"
#include "common/EventLoopWait.h"
#include "common/SpecialFile.h"
#include "platform/common/LoginItem.h"
#include "platform/common/NotificationCenter.h"
#include "prefs/general/PrefsGeneralView.h"
#include "prefs/general/PrefsLocatePointerView.h"
#include "prefs/general/QMKeyboardShortcutView.h"
#include "prefs/general/ShortcutRefusalWarning.h"
#include "prefs/general/ShortcutRow.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/HelpButton.h"
#include "ui/SaveErrorLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWhatsThis>

namespace {
// These are the scan codes sent with a key press. The settings use other numbers: K is sent as 45
// and stored as key code 40, which is the number the server's refusedKeys takes.
constexpr quint32 xK = 45, xJ = 44;
constexpr quint64 control = 0x40000, option = 0x80000;

class GeneralPane : public PrefsFixture {
protected:
    // Shows the pane in an active window, as the settings window does.
    void show(PrefsGeneralView& pane) {
        // Waits until the window is active, as focus and key presses depend on it. A failed ASSERT
        // leaves only this helper, not the test that called it.
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane, stretchedDeadline(5000)));
    }
    ShortcutRow* row(PrefsGeneralView& pane, const QString& label) {
        for (ShortcutRow* each : pane.rows())
            if (each->accessibleName() == label) return each;
        // Null means that the pane has no row of that label, as for the timer rows while the timer
        // feature is off.
        return nullptr;
    }
    // Records a combination in the recorder as a person would: the clear button, then the keys.
    void record(KeyboardShortcutView* recorder, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        // The clear button does two jobs: with a shortcut present the first click removes it, and
        // on an empty recorder a click starts recording. A filled recorder therefore needs two
        // clicks and an empty one needs one.
        if (recorder->shortcut()) recorder->clearButton()->click();
        recorder->clearButton()->click();
        ASSERT_TRUE(recorder->isRecording());
        press(recorder, key, modifiers, scanCode);
    }
    void countPosts(const QString& name) {
        // The token is kept in the fixture, and so is the map that the callback writes to, so
        // counting goes on after this helper returns.
        observed.push_back(
            NotificationCenter::defaultCenter().observe(name, [this, name] { ++counts[name]; }));
    }
    std::vector<NotificationCenter::Token> observed;
    QHash<QString, int> counts;
};
} // namespace

TEST_F(GeneralPane, TheRowsFollowTheTimerFeature) {
    // A function and not a fixed list, because the rows have to be asked for again after the
    // feature is switched on.
    const auto labels = [] {
        QStringList list;
        for (const auto& row : PrefsGeneralView::shortcutRows())
            list << row.label;
        return list;
    };
    EXPECT_EQ(labels(), QStringList({"Show/Hide All Items", "Wipe App Icons", "Center Pointer on Display"}));
    setTimerFeature(true);
    EXPECT_EQ(labels(), QStringList({"Show/Hide All Items", "Wipe App Icons", "Center Pointer on Display",
                                     "Set Timer", "Clear Completed Timers"}));
    PrefsGeneralView pane;
    EXPECT_EQ(pane.rows().size(), 5);
    EXPECT_FALSE(row(pane, "Set Timer")->recorder()->shortcut().has_value()) << "no timer shortcut is stored";
    EXPECT_TRUE(row(pane, "Wipe App Icons")->recorder()->shortcut().has_value())
        << "the default is filled in";
}

TEST_F(GeneralPane, ARecordedCombinationIsStoredUnmaskedAndRegisteredAtOnce) {
    setTimerFeature(true);
    PrefsGeneralView pane;
    show(pane);
    KeyboardShortcutView* recorder = row(pane, "Wipe App Icons")->recorder();
    record(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, xK);
    const auto clearIcons = stored().clearAppIconsShortcut;
    ASSERT_TRUE(clearIcons.has_value());
    // The row decides the identifier, 3 for this one, while the key press supplies only the key
    // code and the modifiers.
    EXPECT_EQ(clearIcons->identifier, 3);
    EXPECT_EQ(clearIcons->keyCode, 40);
    EXPECT_EQ(clearIcons->modifierFlags, control | option);
    EXPECT_EQ(clearIcons->acquisitionPolicy, ShortcutAcquisitionPolicy::none);
    ASSERT_FALSE(server.calls.isEmpty());
    // The server has seen calls for other shortcuts as well, so one matching call anywhere in the
    // list is enough.
    EXPECT_TRUE(std::any_of(server.calls.begin(), server.calls.end(),
                            [](const auto& call) { return call.identifier == 3 && call.keyCode == 40; }));

    record(row(pane, "Set Timer")->recorder(), Qt::Key_J, Qt::NoModifier, xJ);
    ASSERT_TRUE(stored().setTimerShortcut.has_value());
    EXPECT_EQ(stored().setTimerShortcut->identifier, 4);
    EXPECT_EQ(stored().setTimerShortcut->modifierFlags, 0u) << "a key without modifiers is taken";
    EXPECT_EQ(stored().clearAppIconsShortcut, clearIcons) << "other rows keep their shortcuts";

    // The recorder is filled, so this click clears the shortcut, and the stored field becomes
    // empty instead of holding an empty combination.
    row(pane, "Set Timer")->recorder()->clearButton()->click();
    EXPECT_FALSE(stored().setTimerShortcut.has_value());
}

TEST_F(GeneralPane, ARefusedHotKeyIsShownOnItsRecorderUntilItRegisters) {
    PrefsGeneralView pane;
    show(pane);
    KeyboardShortcutView* recorder = row(pane, "Wipe App Icons")->recorder();
    // The refusal is set up before the key is recorded, because registration follows at once.
    server.faults.refusedKeys.insert(40);
    record(recorder, Qt::Key_K, Qt::ControlModifier, xK);
    EXPECT_EQ(recorder->toolTip(), ShortcutRefusalWarning::heldElsewhereNotice);
    EXPECT_EQ(recorder->accessibleDescription(), ShortcutRefusalWarning::heldElsewhereNotice);
    EXPECT_TRUE(row(pane, "Wipe App Icons")->refusalWarning()->isVisible()) << "seen without hovering";
    EXPECT_EQ(row(pane, "Show/Hide All Items")->recorder()->notice(), "");
    EXPECT_FALSE(row(pane, "Show/Hide All Items")->refusalWarning()->isVisible());

    // Another key registers under the same command, and that success has to take away both the
    // notice and the warning sign.
    record(recorder, Qt::Key_J, Qt::ControlModifier, xJ);
    EXPECT_EQ(recorder->notice(), "");
    EXPECT_FALSE(row(pane, "Wipe App Icons")->refusalWarning()->isVisible());
    EXPECT_TRUE(recorder->toolTip().startsWith("Keyboard Shortcut: Ctrl+J"));

    // Taken by another program while the recorder had the focus: known once the hot keys are back on.
    server.faults.heldElsewhere.insert(3);
    // The recorder still has the focus, so the hot keys are off and the new fault has not been met
    // yet. Here 3 is the identifier of the command, not a key code.
    EXPECT_EQ(recorder->notice(), "");
    // Moving the focus away turns the hot keys back on. They are then registered again, which is
    // when the refusal becomes known.
    pane.hideItemsDuringTypingBox()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.mode == HotKeyServer::OperatingMode::enabled; },
                                stretchedDeadline(5000)));
    EXPECT_EQ(recorder->notice(), ShortcutRefusalWarning::heldElsewhereNotice);
    EXPECT_TRUE(row(pane, "Wipe App Icons")->refusalWarning()->isVisible());
}

// A combination two rows ask for works for the one that had it; the row whose registration was refused is
// marked, and says it is one of Quillmere's own.
TEST_F(GeneralPane, ADuplicateIsMarkedOnTheRowItWasRefusedFor) {
    PrefsGeneralView pane;
    show(pane);
    ShortcutRow* clearIcons = row(pane, "Wipe App Icons");
    ShortcutRow* centre = row(pane, "Center Pointer on Display");
    // The order decides the outcome: this row registers the combination first, so the second row
    // is the one refused.
    record(clearIcons->recorder(), Qt::Key_K, Qt::ControlModifier, xK);
    record(centre->recorder(), Qt::Key_K, Qt::ControlModifier, xK);
    EXPECT_EQ(centre->recorder()->notice(), ShortcutRefusalWarning::takenHereNotice);
    EXPECT_TRUE(centre->refusalWarning()->isVisible());
    EXPECT_FALSE(clearIcons->refusalWarning()->isVisible()) << "Ctrl+K runs Wipe App Icons";

    // Giving up Ctrl+K has to lead to a new attempt for the other row, which gets its shortcut
    // without being recorded again.
    record(clearIcons->recorder(), Qt::Key_J, Qt::ControlModifier, xJ);
    EXPECT_FALSE(centre->refusalWarning()->isVisible()) << "free for the other row now";
    EXPECT_EQ(centre->recorder()->notice(), "");
}

// A hand-edited identifier of no command is registered under the command's own; its refusal still
// marks the row.
TEST_F(GeneralPane, ARefusalIsMarkedWhateverIdentifierWasStored) {
    // The fault, the stored shortcut and its registration all come before the pane is made, so the
    // row has to show a refusal that happened earlier.
    server.faults.refusedKeys.insert(40);
    AppConfig::shared().saveSettings([](Settings& s) {
        s.clearAppIconsShortcut = CGSKeyboardShortcutDefinition{99, 40, control, {}};
    });
    AppConfig::shared().applySettings();
    PrefsGeneralView pane;
    show(pane);
    EXPECT_TRUE(row(pane, "Wipe App Icons")->refusalWarning()->isVisible());
    EXPECT_EQ(row(pane, "Wipe App Icons")->recorder()->notice(), ShortcutRefusalWarning::heldElsewhereNotice);
}

TEST_F(GeneralPane, TheCheckboxesStoreTheirSettingsAndPostOnce) {
    // Counting starts before the pane is built, so a post made while it loads its values would be
    // seen.
    countPosts(NotificationNames::hideFromScreenshotsChanged);
    countPosts(NotificationNames::prefsTransparencySettingsDidChange);
    PrefsGeneralView pane;
    show(pane);
    EXPECT_TRUE(counts.isEmpty()) << "values equal to the shown ones change nothing";
    EXPECT_FALSE(pane.hideFromScreenshotsBox()->isChecked());
    EXPECT_TRUE(pane.hideItemsDuringTypingBox()->isChecked());

    pane.hideItemsDuringTypingBox()->click();
    EXPECT_EQ(stored().hideItemsDuringTyping, false);
    EXPECT_EQ(counts.value(NotificationNames::prefsTransparencySettingsDidChange), 1);

    // X11 cannot keep the items out of screenshots: the box is off limits and says why, and a value stored
    // by hand is shown and kept.
    EXPECT_FALSE(pane.hideFromScreenshotsBox()->isEnabled());
    // A click on a disabled box does nothing, so neither its state nor the file may change.
    pane.hideFromScreenshotsBox()->click();
    EXPECT_FALSE(stored().hideFromScreenshots.value_or(false));
    const QList<QLabel*> labels = pane.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == PrefsGeneralView::screenshotsUnavailableText && label->isVisible();
    }));
    AppConfig::shared().saveSettings([](Settings& settings) { settings.hideFromScreenshots = true; });

    // The second pane starts with the box unchecked and loads true, so the box changes and posts
    // once. The typing setting shows that the first pane's click was kept.
    PrefsGeneralView reopened;
    show(reopened);
    EXPECT_TRUE(reopened.hideFromScreenshotsBox()->isChecked());
    EXPECT_FALSE(reopened.hideItemsDuringTypingBox()->isChecked());
    EXPECT_EQ(counts.value(NotificationNames::hideFromScreenshotsChanged), 1)
        << "a loaded value that differs from the shown one counts as a change";
    EXPECT_EQ(stored().hideFromScreenshots, true);
}

TEST_F(GeneralPane, LaunchOnStartupWritesAndRemovesTheAutostartEntry) {
    PrefsGeneralView pane;
    show(pane);
    const QString entry = env.configHome() + "/autostart/quillmere.desktop";
    // The box acts on the disk at once, so the file and LoginItem can be checked right after the
    // click.
    pane.launchAtLoginBox()->click();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(LoginItem::isEnabled());
    pane.launchAtLoginBox()->click();
    EXPECT_FALSE(QFile::exists(entry));

    // A folder that cannot be made: the box falls back to the real state.
    ASSERT_TRUE(QDir(env.configHome() + "/autostart").removeRecursively());
    // A regular file now stands where the folder belongs, so the folder cannot be made and the
    // write fails. The real folder from the first click had to be removed to make room for it.
    QFile blocker(env.configHome() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pane.launchAtLoginBox()->click();
    EXPECT_FALSE(pane.launchAtLoginBox()->isChecked());
}

// An autostart entry that links to a FIFO is not written through; the pane says why under its controls.
TEST_F(GeneralPane, LaunchOnStartupSaysWhyAnEntryThatIsNoRegularFileIsNotWritten) {
    const QString fifo = env.root() + "/fifo";
    // Where no FIFO can be made there is nothing to check, so the test is skipped and gives the
    // reason.
    if (const auto why = SpecialFile::make(fifo, SpecialFile::Kind::fifo)) GTEST_SKIP() << why->toStdString();
    const QString entry = env.configHome() + "/autostart/quillmere.desktop";
    ASSERT_TRUE(QDir().mkpath(env.configHome() + "/autostart"));
    ASSERT_TRUE(QFile::link(fifo, entry));
    PrefsGeneralView pane;
    show(pane);
    auto* saveError = pane.findChild<SaveErrorLabel*>();
    ASSERT_NE(saveError, nullptr);
    EXPECT_TRUE(saveError->isHidden());

    // Output is captured around the click alone, so the count below shows that one failed click
    // prints its message once.
    testing::internal::CaptureStdout();
    pane.launchAtLoginBox()->click();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(pane.launchAtLoginBox()->isChecked());
    // The FIFO has to be still there: writing through the link, or replacing its target, would go
    // wrong here. Opening a FIFO for writing can also block until something reads from it.
    EXPECT_EQ(SpecialFile::kindAt(fifo), "fifo");
    EXPECT_FALSE(saveError->isHidden());
    EXPECT_TRUE(saveError->text().startsWith("Your choice could not be saved: Could not write " + entry +
                                             ": It is a link to a FIFO"))
        << saveError->text().toStdString();
    EXPECT_EQ(out.count("Could not write " + entry), 1) << out.toStdString();

    // Removing a link leaves its target alone. With the entry gone the next click can write an
    // ordinary file.
    ASSERT_TRUE(QFile::remove(entry));
    pane.launchAtLoginBox()->click();
    EXPECT_TRUE(pane.launchAtLoginBox()->isChecked());
    EXPECT_TRUE(saveError->isHidden()) << "a write that succeeds clears it";
}

TEST_F(GeneralPane, TheLocatePointerPaneEditsTheCentrePointerShortcut) {
    PrefsLocatePointerView pane;
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane, stretchedDeadline(5000)));
    ASSERT_TRUE(pane.recorder()->shortcut().has_value()) << "the default centre-pointer shortcut";
    // The default is key code 41, so the 40 stored below can only come from the recorded K.
    EXPECT_EQ(pane.recorder()->shortcut()->keyCode, 41);
    record(pane.recorder(), Qt::Key_K, Qt::NoModifier, xK);
    ASSERT_TRUE(stored().centerCursorShortcut.has_value());
    EXPECT_EQ(stored().centerCursorShortcut->identifier, 2);
    EXPECT_EQ(stored().centerCursorShortcut->keyCode, 40);

    // The recorder is made without a parent, so the test owns it and has to delete it.
    std::unique_ptr<KeyboardShortcutView> locate(
        QMKeyboardShortcutView::make(KeyboardShortcutID::locatePointer));
    EXPECT_FALSE(locate->shortcut().has_value());
    // The main pane does show a default shortcut for this command, so the empty recorder comes
    // from the identifier not being served here and not from a missing setting.
    std::unique_ptr<KeyboardShortcutView> unserved(
        QMKeyboardShortcutView::make(KeyboardShortcutID::clearIcons));
    EXPECT_FALSE(unserved->shortcut().has_value()) << "only two identifiers are served";
}

// The help beside the recorders speaks of this desktop: no modifier key X never sees, no touch screen.
TEST_F(GeneralPane, TheShortcutHelpSpeaksOfThisDesktop) {
    PrefsGeneralView general;
    PrefsLocatePointerView locate;
    for (QWidget* pane : {static_cast<QWidget*>(&general), static_cast<QWidget*>(&locate)}) {
        QStringList texts;
        for (const HelpButton* help : pane->findChildren<HelpButton*>())
            texts << help->toolTip();
        // Recorders are included because their tool tips and descriptions carry help text as well,
        // and a screen reader reads the description.
        for (const KeyboardShortcutView* recorder : pane->findChildren<KeyboardShortcutView*>())
            texts << recorder->toolTip() << recorder->accessibleDescription();
        // Guards the loop below, which would pass without checking anything if no text were found.
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains("\"Fn\"")) << text.toStdString();
            EXPECT_FALSE(text.contains("Tap ")) << text.toStdString();
        }
    }
}

// The "?" beside KEYBOARD SHORTCUTS shows its text on a click and from the keyboard, not only on hover,
// and a screen reader reads it as the button's description.
TEST_F(GeneralPane, TheHelpButtonShowsItsTextOnAClickAndFromTheKeyboard) {
    PrefsGeneralView general;
    show(general);
    const QList<HelpButton*> buttons = general.findChildren<HelpButton*>();
    ASSERT_EQ(buttons.size(), 1);
    HelpButton* help = buttons.front();
    // The help's popup, while it is shown.
    const auto popup = [] {
        // The popup is a top-level widget of a class private to Qt, so it can be recognised only
        // by its class name.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->inherits("QWhatsThat")) return widget;
        return static_cast<QWidget*>(nullptr);
    };
    const auto shown = [&] { return popup() != nullptr; };

    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_TRUE(waitUntil(shown, 5000)) << "a click";
    QWhatsThis::hideText();

    // Ten presses are the limit, so the loop ends even if Tab never gets to the button. With
    // nothing focused the key goes to the pane itself.
    for (int tab = 0; tab < 10 && QApplication::focusWidget() != help; ++tab)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &general, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), help) << "Tab reaches it";
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // The previous popup has to be gone first, or it would be taken for the one this key
        // should open.
        ASSERT_TRUE(waitUntil([&] { return !popup(); }, 5000));
        QTest::keyClick(help, key);
        EXPECT_TRUE(waitUntil(shown, 5000)) << "key " << key;
        QWhatsThis::hideText();
    }

    // The accessible interface is what a screen reader uses, so the name and the description are
    // read from there and not from the widget.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(help);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Help");
    EXPECT_EQ(accessible->text(QAccessible::Description), PrefsGeneralView::shortcutHelpText);
}
