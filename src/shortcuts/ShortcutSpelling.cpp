/*
 * Builds the worded form of a shortcut from modifier bits and a key name. Modifiers and key are
 * spelled separately and joined with plus signs, so a half-entered combination can be spelled too.
 */
#include "shortcuts/ShortcutSpelling.h"

#include "settings/KeySymbols.h"

#include <QHash>
#include <QStringList>
#include <utility>

namespace {
// Keys whose glyph a screen reader cannot read.
const QHash<quint16, QString>& keyWords() {
    static const QHash<quint16, QString> words{
        {49, QStringLiteral("Space")},  {51, QStringLiteral("Backspace")},  {117, QStringLiteral("Delete")},
        {123, QStringLiteral("Left")},  {124, QStringLiteral("Right")},     {126, QStringLiteral("Up")},
        {125, QStringLiteral("Down")},  {119, QStringLiteral("End")},       {115, QStringLiteral("Home")},
        {53, QStringLiteral("Escape")}, {121, QStringLiteral("Page Down")}, {116, QStringLiteral("Page Up")},
        {48, QStringLiteral("Tab")},    {36, QStringLiteral("Return")},     {114, QStringLiteral("Help")},
        {71, QStringLiteral("Clear")},  {76, QStringLiteral("Enter")},
    };
    return words;
}
} // namespace

QString spelledModifiers(quint64 modifierFlags) {
    // The order of this table, not of the bits, sets the order of the words: 0x120000 holds
    // 0x100000 and 0x20000 and gives "Super+Shift". Bits not listed are ignored.
    const std::pair<quint64, const char*> names[] = {
        {0x100000, "Super"}, {0x40000, "Ctrl"}, {0x80000, "Alt"}, {0x20000, "Shift"}, {0x10000, "Caps Lock"},
    };
    QStringList parts;
    for (const auto& [bit, name] : names)
        if (modifierFlags & bit) parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

QString spelledShortcut(quint64 modifierFlags, const QString& keyName) {
    const QString modifiers = spelledModifiers(modifierFlags);
    // With one side empty no plus is left dangling: 0x40000 and no key gives "Ctrl", no modifiers
    // and "F5" gives "F5".
    if (modifiers.isEmpty() || keyName.isEmpty()) return modifiers + keyName;
    return modifiers + QLatin1Char('+') + keyName;
}

QString spelledKeyName(quint16 keyCode) {
    // The words come first: 126 gives "Up", while a code not in the table falls back to its
    // display name.
    return keyWords().value(keyCode, keyCodeDisplayName(keyCode));
}
