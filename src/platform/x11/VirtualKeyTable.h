#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Stored key codes use the Mac virtual-key numbering; this maps them to the XKB key names of the
// same physical positions (evdev keycodes), so a recorded shortcut survives a layout change.
// Codes with bit 0x8000 carry a raw X keycode and are not listed here.
class VirtualKeyTable {
public:
    static std::optional<QByteArray> xkbKeyName(quint16 keyCode);
    static std::optional<quint16> keyCodeForXkbName(QByteArrayView name);
};
