/*
 * Turns key codes and modifier masks into the text shown for a shortcut. A key is looked up first
 * in a fixed table of special names, and only when it is not there is the keyboard layout asked
 * for its character. Modifier glyphs are joined separately from a second table.
 */
#include "settings/KeySymbols.h"

#include "platform/x11/KeyboardLayout.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

// Position gives the number: 122 comes first and is F1, 90 comes last and is F20. The codes
// themselves follow no order, so reordering this list renames keys.
constexpr std::array<quint16, 20> functionKeyCodes{122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                   103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

// Shared by key code 114 and the modifier bit 0x400000.
const QString helpGlyph = QStringLiteral("?\u20DD");

QHash<quint16, QString> buildSpecialKeyNames() {
    QHash<quint16, QString> names;
    for (std::size_t i = 0; i < functionKeyCodes.size(); ++i)
        names.insert(functionKeyCodes[i], QStringLiteral("F%1").arg(i + 1));
    const std::pair<quint16, QString> others[] = {
        {49, QStringLiteral("Space")},   {51, QStringLiteral("\u232B")},  {117, QStringLiteral("\u2326")},
        {123, QStringLiteral("\u2190")}, {124, QStringLiteral("\u2192")}, {126, QStringLiteral("\u2191")},
        {125, QStringLiteral("\u2193")}, {119, QStringLiteral("\u2198")}, {115, QStringLiteral("\u2196")},
        {53, QStringLiteral("\u238B")},  {121, QStringLiteral("\u21DF")}, {116, QStringLiteral("\u21DE")},
        {48, QStringLiteral("\u21E5")},  {36, QStringLiteral("\u21A9")},  {114, helpGlyph},
        {71, QStringLiteral("\u2327")},  {76, QStringLiteral("\u2305")},
    };
    for (const auto& [keyCode, name] : others)
        names.insert(keyCode, name);
    return names;
}

// Built once; concurrent readers of a const QHash are safe.
const QHash<quint16, QString>& specialKeyNames() {
    static const QHash<quint16, QString> names = buildSpecialKeyNames();
    return names;
}

} // namespace

QString keyCodeDisplayName(quint16 keyCode) {
    // Special keys return here without reading the layout at all.
    if (auto it = specialKeyNames().constFind(keyCode); it != specialKeyNames().cend()) return *it;
    // Read the layout afresh: the user may have switched it since the last call. Without a display the
    // key is still named, as on a US keyboard.
    const std::unique_ptr<KeyboardLayout> live = KeyboardLayout::current();
    // The local pointer owns the live layout, so it must stay in scope until the call has returned
    // its text.
    return keyCodeDisplayName(keyCode, live ? live.get() : KeyboardLayout::standIn());
}

QString keyCodeDisplayName(quint16 keyCode, const KeyboardLayout* layout) {
    // Looked up again because callers may come here directly with a layout of their own. Special
    // names win over whatever the layout types for that key.
    if (auto it = specialKeyNames().constFind(keyCode); it != specialKeyNames().cend()) return *it;
    return layout ? layout->character(keyCode).toUpper() : QString();
}

QString modifierFlagsDisplayString(quint64 flags) {
    // The order of this table, not the value of the bits, sets the order of the text: 0x120000
    // gives the Shift glyph and then the Command glyph. Bits that are not listed add nothing, and
    // a mask of 0 gives an empty text.
    const std::pair<quint64, QString> glyphs[] = {
        {0x10000, QStringLiteral("\u21EA")}, {0x400000, helpGlyph},
        {0x40000, QStringLiteral("\u2303")}, {0x80000, QStringLiteral("\u2325")},
        {0x20000, QStringLiteral("\u21E7")}, {0x100000, QStringLiteral("\u2318")},
    };
    QString text;
    for (const auto& [bit, glyph] : glyphs)
        if (flags & bit) text += glyph;
    return text;
}

bool isFunctionKeyCode(quint16 keyCode) {
    return std::find(functionKeyCodes.begin(), functionKeyCodes.end(), keyCode) != functionKeyCodes.end();
}
