#include "common/SmallFileSystem.h"
#include "e2e/E2eFixture.h"

#include <QProcess>
#include <csignal>

namespace {
class HotKeys : public E2eFixture {
protected:
    explicit HotKeys(const QStringList& ownScreens = {})
        : E2eFixture(Needs::display, ownScreens) {}
    void start() { startShowingItems(); }
    bool shown() const { return itemsWindow().has_value(); }
    std::optional<bool> storedActive() const { return stored.cursorAppListActive(); }
};

// A server of the test's own, whose keyboard has typed nothing yet.
class HotKeysOfAFreshServer : public HotKeys {
protected:
    HotKeysOfAFreshServer()
        : HotKeys({"-screen", "0", "1440x900x24"}) {}
};
} // namespace

TEST_F(HotKeys, TheShowHideKeyTogglesTheItemsAndRemembersIt) {
    start();
    X11Probe::xdotool({"key", "super+shift+Up"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !shown() && storedActive() == false; }));
    X11Probe::xdotool({"key", "Num_Lock"});
    X11Probe::xdotool({"key", "super+shift+Up"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return shown() && storedActive() == true; }))
        << "NumLock on changes nothing";
    X11Probe::xdotool({"key", "Num_Lock"});

    // Held with auto-repeat, the key still runs its command once: it stays hidden while held and after.
    X11Probe::xdotool({"keydown", "super+shift+Up"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !shown() && storedActive() == false; }));
    EXPECT_TRUE(X11Probe::staysFalse([&] { return shown(); }, 800)) << "a repeat toggled the items";
    X11Probe::xdotool({"keyup", "super+shift+Up"});
    EXPECT_TRUE(X11Probe::staysFalse([&] { return shown(); }, 300)) << "the release toggled the items";
    EXPECT_EQ(storedActive(), false);
}

TEST_F(HotKeys, AHandEditSurvivesHidingAndQuitting) {
    start();
    const auto editByHand = [&](int diameter) {
        auto settings = stored.read();
        if (!settings) return false;
        settings->spotlightDiameter = diameter;
        return stored.write(*settings);
    };
    ASSERT_TRUE(editByHand(401));
    X11Probe::xdotool({"key", "super+shift+Up"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !shown() && storedActive() == false; }));
    EXPECT_EQ(stored.read()->spotlightDiameter, 401) << "hiding keeps the edit";

    ASSERT_TRUE(editByHand(402));
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    const auto last = stored.read();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->spotlightDiameter, 402) << "quitting keeps the edit";
    EXPECT_EQ(last->cursorAppListActive, false);
}

// Items hidden while the disk is full stay hidden once there is room: the quit stores it, and a hand edit
// made meanwhile too.
TEST_F(HotKeys, ItemsHiddenOnAFullDiskStayHiddenAfterTheQuit) {
    const SmallFileSystem disk(env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    start();
    disk.fill();
    X11Probe::xdotool({"key", "super+shift+Up"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !shown(); }));
    EXPECT_TRUE(X11Probe::waitFor([&] { return quillmere.output().contains("No space left on device"); }))
        << quillmere.output().toStdString();
    EXPECT_EQ(storedActive(), true) << "the full disk took nothing";

    disk.makeRoom();
    auto edited = stored.read();
    ASSERT_TRUE(edited);
    edited->spotlightDiameter = 401;
    ASSERT_TRUE(stored.write(*edited));
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    const auto last = stored.read();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->cursorAppListActive, false) << "written at quit";
    EXPECT_EQ(last->spotlightDiameter, 401) << "with the edit";
}

// The first key pressed on another keyboard (or by a tool like xdotool) tells every program of a new
// keymap; where the keys stayed where they were, no grab may be let go even for a moment, or the hot key
// typed right after goes to the window under it.
TEST_F(HotKeys, AKeymapChangeThatMovesNoHotKeyNeverLetsGoOfThem) {
    start();
    for (int change = 0; change < 20; ++change) {
        const QString unusedKey = QString("keycode 250 = F%1").arg(13 + change % 2);
        ASSERT_EQ(QProcess::execute("xmodmap", {"-e", unusedKey}), 0);
        for (int attempt = 0; attempt < 200; ++attempt)
            ASSERT_FALSE(probe.superShiftKeyFree("Up")) << "let go after keymap change " << change;
    }
    X11Probe::xdotool({"key", "super+shift+Up"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !shown() && storedActive() == false; }));
}

// The first key from a keyboard the server has not used tells every program of a new keymap, and the keys
// typed with it (a program typing them, another keyboard plugged in) arrive while the keymap is read again:
// the hot key among them acts at once, not when the next key comes.
TEST_F(HotKeysOfAFreshServer, AHotKeyTypedAsTheKeymapChangesActsAtOnce) {
    start();
    ASSERT_TRUE(probe.pressTogether({"Super_L", "Shift_L", "Up"}));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !shown() && storedActive() == false; }));
}

TEST_F(HotKeys, TheCentreKeyPutsThePointerInTheMiddleOfItsScreen) {
    start();
    X11Probe::xdotool({"mousemove", "100", "120"});
    X11Probe::xdotool({"key", "super+shift+semicolon"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }))
        << probe.pointer().x();
}

// A desktop at twice the usual DPI must not shrink the coordinates Quillmere works in.
TEST_F(HotKeys, TheCentreIsTheScreensCentreAtAHighDpi) {
    ASSERT_TRUE(X11Probe::setResources("Xft.dpi: 192\n"));
    start();
    X11Probe::xdotool({"mousemove", "1200", "800"});
    X11Probe::xdotool({"key", "super+shift+semicolon"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }))
        << probe.pointer().x() << "," << probe.pointer().y();
    EXPECT_TRUE(X11Probe::setResources({}));
}

TEST_F(HotKeys, AKeyHeldByAnotherProgramIsRefusedAndTheOthersStillWork) {
    // Another program takes Super+Shift+Down before Quillmere starts.
    ASSERT_TRUE(probe.grabSuperShiftKey("Down"));
    // The refusal is reported as an error, as it should be.
    expectStderr(QRegularExpression("error: Failed to create clear app icons shortcut: "));
    start();
    EXPECT_TRUE(
        quillmere.output().contains("CGSKeyboardShortcut.init - ERROR: Registration failed with error 1011"))
        << quillmere.output().toStdString();
    X11Probe::xdotool({"key", "super+shift+Up"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !shown(); }));
}

TEST_F(HotKeys, ARefusedShortcutSaysWhichCombinationAnotherProgramHolds) {
    ASSERT_TRUE(probe.grabSuperShiftKey("Down"));
    expectStderr(QRegularExpression("error: Failed to create clear app icons shortcut: "));
    ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    ASSERT_TRUE(quillmere.start({}, false));
    const QString plain =
        "error: Failed to create clear app icons shortcut: Super+Shift+Down is already taken "
        "by another program\n";
    ASSERT_TRUE(X11Probe::waitFor([&] { return quillmere.errors().contains(plain); }, 5000))
        << quillmere.errors().toStdString();
    EXPECT_EQ(quillmere.errors().count("Super+Shift+Down"), 1) << quillmere.errors().toStdString();
    // Nothing the user reads speaks of another operating system's graphics or window server.
    const QRegularExpression foreign(QStringLiteral("CoreGraphics|CGError|CGS|WindowServer|NSError"));
    EXPECT_FALSE(quillmere.errors().contains(foreign)) << quillmere.errors().toStdString();
    EXPECT_FALSE(quillmere.output().contains(foreign)) << "the hot-key diagnostics need --verbose";
}
