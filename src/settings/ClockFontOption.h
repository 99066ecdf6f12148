#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

// The font of the clock and timer: a family name, or no family for the system font.
struct ClockFontOption {
    std::optional<QString> fontFamilyName;

    // The family name, or "system" for the system font.
    QString id() const;
    bool operator==(const ClockFontOption&) const = default;

    // Reads a stored choice; the names of the fonts once offered by default map to their families.
    static ClockFontOption fromRaw(const std::optional<QString>& raw);
    // The system font, then every installed family, read afresh.
    static QList<ClockFontOption> availableOptions();
    // The system font, then the given families in case-insensitive, locale-aware order, each once: a
    // family installed by several foundries, which the font database lists as "Family [foundry]" for
    // each, is the one family "Family".
    static QList<ClockFontOption> optionsForFamilies(QStringList families);
};

size_t qHash(const ClockFontOption& option, size_t seed = 0);

// Sizes are in device-independent pixels; non-finite or non-positive sizes count as 1.

// Installed family at its regular weight; no family gives the bold system font, a missing one the
// regular system font.
QFont resolvedFont(const std::optional<QString>& family, double size);
// Installed family; anything else gives the bold system font.
QFont resolvedNSFont(const std::optional<QString>& family, double size);
