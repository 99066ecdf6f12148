/*
 * Checks how key codes and modifier flags become the text shown to a user. Special keys have names
 * that need no layout, other keys take their character from the KeyboardLayout passed in, and the
 * one-argument form finds a layout by itself, so it is tested both without a display and against a
 * live one. The function key table serves the name check as well as the membership check.
 */
#include "settings/KeySymbols.h"

#include "common/TempEnv.h"
#include "platform/x11/KeyboardLayout.h"

#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The position gives the name: index 0 holds 122 for F1 and index 19 holds 90 for F20, so the
// order matters.
const quint16 functionKeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

TEST(KeySymbols, SpecialKeysHaveFixedNamesWhateverTheLayout) {
    const auto us = KeyboardLayout::fromNames("us");
    ASSERT_TRUE(us);
    const struct {
        quint16 keyCode;
        QString name;
    } cases[] = {
        {49, "Space"},   {51, "\u232B"},  {117, "\u2326"}, {123, "\u2190"}, {124, "\u2192"},  {126, "\u2191"},
        {125, "\u2193"}, {119, "\u2198"}, {115, "\u2196"}, {53, "\u238B"},  {121, "\u21DF"},  {116, "\u21DE"},
        {48, "\u21E5"},  {36, "\u21A9"},  {71, "\u2327"},  {76, "\u2305"},  {114, "?\u20DD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyCodeDisplayName(c.keyCode, nullptr), c.name) << c.keyCode;
        EXPECT_EQ(keyCodeDisplayName(c.keyCode, us.get()), c.name) << c.keyCode;
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(keyCodeDisplayName(functionKeys[i], us.get()), QString("F%1").arg(i + 1))
            << functionKeys[i];
}

TEST(KeySymbols, OtherKeysShowTheLayoutCharacterUpperCased) {
    const auto us = KeyboardLayout::fromNames("us");
    const auto german = KeyboardLayout::fromNames("de");
    ASSERT_TRUE(us);
    ASSERT_TRUE(german);
    // The raw layout pointers are borrowed from us and german, which must outlive the loop. Bit
    // 0x8000 does not spoil the lookup: 0x8000 | 38 gives the same A as code 0. Without a layout
    // an ordinary key has an empty name.
    const struct {
        const KeyboardLayout* layout;
        quint16 keyCode;
        QString name;
    } cases[] = {
        {us.get(), 0, "A"},      {us.get(), 41, ";"},  {us.get(), 82, "0"},    {us.get(), 0x8000 | 38, "A"},
        {us.get(), 56, ""},      {us.get(), 0x34, ""}, {german.get(), 6, "Y"}, {german.get(), 16, "Z"},
        {german.get(), 41, "Ö"}, {nullptr, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyCodeDisplayName(c.keyCode, c.layout), c.name) << c.keyCode;
}

// A log line or a menu names the key even where the display's layout cannot be read.
TEST(KeySymbols, WithoutADisplayKeysAreNamedAsOnAUsKeyboard) {
    TempEnv env;
    env.unset("DISPLAY");
    EXPECT_EQ(keyCodeDisplayName(49), "Space");
    EXPECT_EQ(keyCodeDisplayName(0), "A");
    EXPECT_EQ(keyCodeDisplayName(41), ";");
    EXPECT_EQ(keyCodeDisplayName(56), "") << "a modifier types nothing";
}

TEST(KeySymbols, LiveLayoutNamesOrdinaryKeys) {
    // Holding a connection keeps a test server from resetting between the reads below.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> hold(xcb_connect(nullptr, nullptr),
                                                                            xcb_disconnect);
    const auto live = KeyboardLayout::current();
    // xcb_connect reports failure through the connection's error state rather than a null pointer,
    // hence the explicit query.
    if (xcb_connection_has_error(hold.get()) || !live) GTEST_SKIP() << "needs an X display with XKB";
    EXPECT_FALSE(keyCodeDisplayName(0).isEmpty());
    // The expected letter comes from the live layout, since the display may use one where code 0
    // is not an A.
    EXPECT_EQ(keyCodeDisplayName(0), live->character(0).toUpper());
    EXPECT_EQ(keyCodeDisplayName(126), "\u2191");
}

TEST(KeySymbols, ModifierGlyphsInFixedOrder) {
    // The output order is fixed by the function, not by the flags: 0x120000 is 0x20000 | 0x100000
    // and gives shift before command. Bits without a glyph, such as 0x108 or the upper 32, add
    // nothing.
    const struct {
        quint64 flags;
        QString text;
    } cases[] = {
        {0, ""},
        {0x120000, "\u21E7\u2318"},
        {0x40000 | 0x80000 | 0x20000 | 0x100000, "\u2303\u2325\u21E7\u2318"},
        {0x100000 | 0x20000 | 0x80000 | 0x40000 | 0x400000 | 0x10000,
         "\u21EA?\u20DD\u2303\u2325\u21E7\u2318"},
        {0x10000, "\u21EA"},
        {0x400000 | 0x100000, "?\u20DD\u2318"},
        {0x108, ""},
        {0x200000 | 0x800000, ""},
        {0xFFFFFFFF00000000ull | 0x80108, "\u2325"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modifierFlagsDisplayString(c.flags), c.text) << std::hex << c.flags;
}

TEST(KeySymbols, FunctionKeysAreExactlyTheTwenty) {
    for (quint16 keyCode : functionKeys)
        EXPECT_TRUE(isFunctionKeyCode(keyCode)) << keyCode;
    int count = 0;
    // The counter is an int because a quint16 would wrap from 65535 to 0 and the loop would not
    // end.
    for (int keyCode = 0; keyCode <= 0xFFFF; ++keyCode)
        count += isFunctionKeyCode(quint16(keyCode));
    EXPECT_EQ(count, 20);
    for (quint16 keyCode : {121, 49, 65535, 0})
        EXPECT_FALSE(isFunctionKeyCode(keyCode)) << keyCode;
}

} // namespace
