/*
 * Checks the text KeyboardLayout gives for a key code, for layouts built from names and for the
 * one in use on an X display. A key code stands for a position, so one code gives different text
 * by layout: 6 is "z" on the US layout and "y" on the German one. LiveKeyboard changes the keymap
 * of the display itself through setxkbmap, so its TearDown has to put the old layout back.
 */
#include "platform/x11/KeyboardLayout.h"

#include "common/TempEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

// Xlib defines macros such as None and Bool that gtest uses as names, so it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// With this bit set, the rest of the code is an X keycode: 38 then gives the same "a" as position
// 0.
constexpr quint16 rawKeycode = 0x8000;

// Follows the pointer unchecked, so a test asserts that it has a layout first.
std::string text(const std::unique_ptr<KeyboardLayout>& layout, quint16 keyCode) {
    return layout->character(keyCode).toStdString();
}

TEST(KeyboardLayout, UsLayoutGivesUnmodifiedText) {
    const auto us = KeyboardLayout::fromNames("us");
    ASSERT_TRUE(us);
    const struct {
        quint16 keyCode;
        const char* expected;
    } cases[] = {
        {0, "a"},
        {41, ";"},
        {50, "`"},
        {18, "1"},
        {49, " "},
        {82, "0"},
        {92, "9"},
        {65, "."},
        {69, "+"}, // keypad, read with Num Lock on
        {36, ""},
        {48, ""},
        {53, ""},
        {51, ""},
        {76, ""}, // control characters are not text
        {56, ""},
        {122, ""},
        {126, ""},
        {71, ""}, // keys without text
        {0x34, ""},
        {0xFFFF, ""}, // no position
        {rawKeycode | 38, "a"},
        {rawKeycode | 0, ""},
        {rawKeycode | 0x7FFF, ""}, // raw X keycodes
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(us, c.keyCode), c.expected) << "key code " << c.keyCode;
}

TEST(KeyboardLayout, LayoutAndVariantNamesAreHonoured) {
    const auto german = KeyboardLayout::fromNames("de");
    const auto dvorak = KeyboardLayout::fromNames("us", "dvorak");
    ASSERT_TRUE(german);
    ASSERT_TRUE(dvorak);
    EXPECT_EQ(text(german, 6), "y");
    EXPECT_EQ(text(german, 16), "z");
    EXPECT_EQ(text(german, 41), "ö");
    EXPECT_EQ(text(german, 50), "^"); // a dead key shows its accent
    EXPECT_EQ(text(german, 10), "<");
    EXPECT_EQ(text(dvorak, 1), "o");
    EXPECT_EQ(text(dvorak, 12), "'");
}

TEST(KeyboardLayout, UnusableNamesGiveNoLayout) {
    // The names are refused, with no default layout in their place. "us(dvorak)" fails although
    // "us" and "dvorak" given apart are accepted in the test above.
    const std::pair<QString, QString> cases[] = {
        {"", ""},           {"qq-no-such-layout", ""}, {"us", "no-such-variant"}, {"../../../etc/passwd", ""},
        {"us(dvorak)", ""}, {"us", "dvorak\n"},        {QString(100, u'a'), ""},
    };
    for (const auto& [layout, variant] : cases)
        EXPECT_EQ(KeyboardLayout::fromNames(layout, variant), nullptr)
            << layout.toStdString() << "/" << variant.toStdString();
}

TEST(KeyboardLayout, NoDisplayGivesNoCurrentLayout) {
    TempEnv env;
    env.unset("DISPLAY");
    EXPECT_EQ(KeyboardLayout::current(), nullptr);
    // A display that is named but has no server must end the same way as no name at all.
    env.set("DISPLAY", ":9999");
    EXPECT_EQ(KeyboardLayout::current(), nullptr);
}

// Switches the test display to a two-group keymap and restores the previous one afterwards.
class LiveKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        display = XOpenDisplay(nullptr);
        if (!display) GTEST_SKIP() << "X display not reachable";
        // Read before the switch, because afterwards the old layout could no longer be asked for.
        previousLayout = queryLayout();
        ASSERT_FALSE(previousLayout.isEmpty());
        ASSERT_EQ(QProcess::execute("setxkbmap", {"-layout", "us,de"}), 0);
    }
    void TearDown() override {
        // gtest calls TearDown after a skipped SetUp too, and then there may be no display to
        // restore or close.
        if (!display) return;
        lockGroup(0);
        QProcess::execute("setxkbmap", {"-layout", previousLayout});
        XCloseDisplay(display);
    }
    void lockGroup(unsigned int group) {
        XkbLockGroup(display, XkbUseCoreKbd, group);
        // Waits until the server has handled the lock, so that a layout read right afterwards sees
        // the new group.
        XSync(display, False);
    }
    // From a line such as "layout:     us,de" it returns "us,de", and an empty string if no such
    // line came.
    static QString queryLayout() {
        QProcess query;
        query.start("setxkbmap", {"-query"});
        query.waitForFinished();
        for (const QByteArray& line : query.readAllStandardOutput().split('\n'))
            if (line.startsWith("layout:")) return QString::fromUtf8(line.mid(7).trimmed());
        return {};
    }

    Display* display = nullptr;
    QString previousLayout;
};

TEST_F(LiveKeyboard, FollowsTheActiveGroup) {
    lockGroup(0);
    auto layout = KeyboardLayout::current();
    ASSERT_TRUE(layout);
    EXPECT_EQ(text(layout, 6), "z");
    // Group 1 is the second layout of "us,de". Only a layout read after the switch shows it; key
    // code 0 is "a" in both.
    lockGroup(1);
    EXPECT_EQ(text(layout, 6), "z") << "a read layout keeps its group";
    layout = KeyboardLayout::current();
    ASSERT_TRUE(layout);
    EXPECT_EQ(text(layout, 6), "y");
    EXPECT_EQ(text(layout, 0), "a");
}

} // namespace
