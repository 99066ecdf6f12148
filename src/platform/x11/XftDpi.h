#pragma once

#include <QByteArray>
#include <optional>

// The X resource Xft.dpi, the desktop's font dpi, from which Qt takes the scale of every screen.
namespace XftDpi {
// From the resource database text as the root window holds it; the last Xft.dpi line wins, as in Qt.
std::optional<int> parse(const QByteArray& resources);
// From the display in DISPLAY; none where it is unset or the display does not open.
std::optional<int> read();
} // namespace XftDpi
