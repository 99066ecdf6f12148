#pragma once

#include <QString>

// A shortcut spelled out in words as menus write it ("Super+Ctrl+Alt+Shift+K"), as the recorder shows it
// and as tool tips and screen readers say it.
QString spelledModifiers(quint64 modifierFlags);
// Empty key name for a recording that has only modifiers so far.
QString spelledShortcut(quint64 modifierFlags, const QString& keyName);
// The key's name in words: "Up", "Escape", "F5", or the character it types.
QString spelledKeyName(quint16 keyCode);
