#pragma once

#include <QKeySequence>
#include <QString>

// The function keys, Delete and the arrows are shown in menus by private-use key characters.
bool isSpecialKeyCode(quint16 keyCode);
// The one-character key equivalent of a special key; empty for any other key code.
QString specialKeyEquivalent(quint16 keyCode);
// The key a menu shows for a stored key code: the special key's character, else the key's name.
QString keyEquivalentKey(quint16 keyCode);
// That key with the menu modifiers (Shift, Control, Option, Command) as Qt writes it in a menu, Command
// being Qt's Meta; empty when the key has no Qt name.
QKeySequence menuKeySequence(const QString& key, quint64 modifierFlags);
