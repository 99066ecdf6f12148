#include "platform/x11/VirtualKeyTable.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace {

TEST(VirtualKeyTable, MapsKeyCodesToTheirPhysicalPositions) {
    const struct {
        quint16 keyCode;
        const char* name;
    } cases[] = {
        {0, "AC01"},   {1, "AC02"},   {4, "AC06"},   {6, "AB01"},   {41, "AC10"}, {42, "BKSL"},
        {50, "TLDE"},  {10, "LSGT"},  {36, "RTRN"},  {48, "TAB"},   {49, "SPCE"}, {51, "BKSP"},
        {53, "ESC"},   {117, "DELE"}, {114, "INS"},  {115, "HOME"}, {119, "END"}, {116, "PGUP"},
        {121, "PGDN"}, {123, "LEFT"}, {124, "RGHT"}, {125, "DOWN"}, {126, "UP"},  {82, "KP0"},
        {92, "KP9"},   {71, "NMLK"},  {76, "KPEN"},  {81, "KPEQ"},  {55, "LWIN"}, {58, "LALT"},
        {59, "LCTL"},  {56, "LFSH"},  {61, "RALT"},  {93, "AE13"},  {94, "AB11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(VirtualKeyTable::xkbKeyName(c.keyCode), QByteArray(c.name));
    }
}

TEST(VirtualKeyTable, FunctionRowIsInOrder) {
    const quint16 codes[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                             103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(VirtualKeyTable::xkbKeyName(codes[i]), QString::asprintf("FK%02d", i + 1).toLatin1());
}

TEST(VirtualKeyTable, CodesWithoutPcCounterpartHaveNoName) {
    for (quint16 keyCode :
         {quint16(0x34), quint16(0x3F), quint16(0x7F), quint16(0x8000 | 38), quint16(0xFFFF)})
        EXPECT_EQ(VirtualKeyTable::xkbKeyName(keyCode), std::nullopt) << keyCode;
}

TEST(VirtualKeyTable, EveryNameMapsBackToItsOwnCode) {
    QSet<QByteArray> seen;
    for (int keyCode = 0; keyCode < 0x8000; ++keyCode) {
        const auto name = VirtualKeyTable::xkbKeyName(quint16(keyCode));
        if (!name) continue;
        EXPECT_FALSE(seen.contains(*name)) << name->constData() << " listed twice";
        seen.insert(*name);
        EXPECT_EQ(VirtualKeyTable::keyCodeForXkbName(*name), keyCode) << name->constData();
    }
    EXPECT_GE(seen.size(), 100);
}

TEST(VirtualKeyTable, ReverseLookupAcceptsAliasesAndRejectsUnknownNames) {
    EXPECT_EQ(VirtualKeyTable::keyCodeForXkbName("AC12"), 42);
    EXPECT_EQ(VirtualKeyTable::keyCodeForXkbName("MENU"), 0x6E);
    for (const char* name : {"", "ac01", "AC01 ", "FK21", "NOPE"})
        EXPECT_EQ(VirtualKeyTable::keyCodeForXkbName(name), std::nullopt) << name;
}

// A misspelt name would silently never match a real key.
TEST(VirtualKeyTable, EveryNameExistsInTheEvdevKeycodes) {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    ASSERT_TRUE(keymap);
    for (int keyCode = 0; keyCode < 0x8000; ++keyCode) {
        const auto name = VirtualKeyTable::xkbKeyName(quint16(keyCode));
        if (!name) continue;
        EXPECT_NE(xkb_keymap_key_by_name(keymap.get(), name->constData()), XKB_KEYCODE_INVALID)
            << name->constData();
    }
}

} // namespace
