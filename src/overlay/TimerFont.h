#pragma once

#include <QFont>
#include <QString>
#include <optional>

// The font of the timer rows: the installed family at that size, else the bold monospaced system font,
// whose even digits keep a counting row from jittering. Sizes are device-independent pixels.
QFont timerFont(const std::optional<QString>& family, double size);
