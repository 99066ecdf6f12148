#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The scale settings Qt reads while the application object is made, kept to a scale Qt draws at without
// crashing and that fits in memory: a broken desktop setting (a scale of -1, nan or inf, a font dpi of
// 100000) gives usable windows at a bounded scale instead. Qt multiplies QT_SCALE_FACTOR with the screen's
// factor, which QT_SCREEN_SCALE_FACTORS gives or else the dpi divided by 96 (never below 1).
namespace ScaleBounds {
// From 50 % to 400 %: the largest scale desktops offer, and the smallest at which text stays readable.
constexpr double smallest = 0.5;
constexpr double largest = 4;
constexpr int baseDpi = 96;

// As the environment and the X server hold them; none where unset.
struct Settings {
    std::optional<QByteArray> scaleFactor;        // QT_SCALE_FACTOR
    std::optional<QByteArray> screenScaleFactors; // QT_SCREEN_SCALE_FACTORS
    std::optional<int> dpi;                       // QT_FONT_DPI, or else the X resource Xft.dpi
    bool operator==(const Settings&) const = default;
};

struct Bounded {
    Settings used;
    // One "setting (what was used instead)" piece for each value not used as it was.
    QStringList notUsed;
};

// dpiName names where the dpi came from, for the pieces of notUsed.
Bounded bound(const Settings& settings, const QString& dpiName);
// The one warning line for what was not used.
QString warning(const QStringList& notUsed);
} // namespace ScaleBounds
