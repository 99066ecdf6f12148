#pragma once

#include <QString>

class KeyboardLayout;

// How a stored key code reads to the user: a fixed name for special keys, otherwise the
// upper-cased character the key types in the live layout (a US one when the display's cannot be read);
// empty when there is none.
QString keyCodeDisplayName(quint16 keyCode);
QString keyCodeDisplayName(quint16 keyCode, const KeyboardLayout* layout);

// Modifier glyphs in the conventional order (Caps Lock, Fn, Control, Option, Shift, Command).
QString modifierFlagsDisplayString(quint64 flags);

bool isFunctionKeyCode(quint16 keyCode);
