#pragma once

#include <QString>

// The function keys, Delete and the arrows are shown in menus by private-use key characters.
bool isSpecialKeyCode(quint16 keyCode);
// The one-character key equivalent of a special key; empty for any other key code.
QString specialKeyEquivalent(quint16 keyCode);
