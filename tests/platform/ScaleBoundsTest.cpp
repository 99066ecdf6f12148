/*
 * Checks how scale settings from the environment and the X resources are brought within bounds
 * before Qt sees them. A table feeds ScaleBounds::bound() a scale factor, a list of screen factors
 * and a dpi, and compares both the settings to use and whether anything was reported as not used.
 * Those reports then go through ScaleBounds::warning() to check the text. XftDpi::parse(), which
 * reads a dpi from resource text, is tested on its own.
 */
#include "platform/common/ScaleBounds.h"

#include "platform/x11/XftDpi.h"

#include <gtest/gtest.h>

namespace {
using Settings = ScaleBounds::Settings;
using Text = std::optional<QByteArray>;
constexpr auto unset = std::nullopt;
} // namespace

// What Qt is handed in place of each setting, and whether the warning names anything.
TEST(ScaleBounds, KeepsEveryScaleWithinBounds) {
    // A dpi counts as the factor dpi / 96, so the limits 48 and 384 are the factors 0.5 and 4. The
    // scale factor multiplies it: with a dpi of 192, factor 2, a scale of 4 would give 8, so it is
    // cut to 2. A screen's own factor takes the place of the dpi's: with "1;2" the largest is 2,
    // so a scale of 3 would give 6 and is cut to 2 too.
    const struct {
        const char* what;
        Settings given;
        Settings used;
    } cases[] = {
        {"nothing set", {unset, unset, unset}, {unset, unset, unset}},
        {"usual values", {"1.5", "1;2", 144}, {"1.5", "1;2", 144}},
        {"no dpi resource", {unset, unset, unset}, {unset, unset, unset}},
        {"negative scale", {"-1", unset, unset}, {unset, unset, unset}},
        {"zero scale", {"0", unset, unset}, {unset, unset, unset}},
        {"nan scale", {"nan", unset, unset}, {unset, unset, unset}},
        {"not a number", {"big", unset, unset}, {unset, unset, unset}},
        {"infinite scale", {"inf", unset, unset}, {"4", unset, unset}},
        {"huge scale", {"1e300", unset, unset}, {"4", unset, unset}},
        {"tiny scale", {"1e-300", unset, unset}, {"0.5", unset, unset}},
        {"huge dpi", {unset, unset, 100000}, {unset, unset, 384}},
        {"tiny dpi", {unset, unset, 1}, {unset, unset, 48}},
        // Qt itself ignores a dpi of 0 or less.
        {"negative dpi", {unset, unset, -5}, {unset, unset, -5}},
        {"infinite screen", {unset, "inf", unset}, {unset, "4", unset}},
        {"nan screen takes the dpi's factor", {unset, "nan;2", 144}, {unset, "1.5;2", 144}},
        {"named screens", {unset, "DP-1=0;HDMI-1=inf;eDP-1=2", unset}, {unset, "HDMI-1=4;eDP-1=2", unset}},
        // Qt skips an empty entry too.
        {"empty entry", {unset, "1;;2", unset}, {unset, "1;;2", unset}},
        // Together they stay within bounds on the most scaled screen.
        {"scale times dpi", {"4", unset, 192}, {"2", unset, 192}},
        {"scale times screen", {"3", "1;2", unset}, {"2", "1;2", unset}},
        {"huge scale and dpi", {"inf", unset, 100000}, {"1", unset, 384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScaleBounds::Bounded bounded = ScaleBounds::bound(c.given, QStringLiteral("Xft.dpi"));
        EXPECT_EQ(bounded.used.scaleFactor, c.used.scaleFactor);
        EXPECT_EQ(bounded.used.screenScaleFactors.value_or("(unset)"),
                  c.used.screenScaleFactors.value_or("(unset)"));
        EXPECT_EQ(bounded.used.dpi, c.used.dpi);
        // A report is due exactly when something was changed, so a new row whose used settings
        // differ from the given ones also demands a warning.
        EXPECT_EQ(bounded.notUsed.isEmpty(), c.given == c.used) << qPrintable(bounded.notUsed.join(" | "));
    }
}

TEST(ScaleBounds, WarningNamesEachValueAndWhatWasUsed) {
    const ScaleBounds::Bounded bounded =
        ScaleBounds::bound({"-1", "DP-1=nan;inf", 100000}, QStringLiteral("Xft.dpi"));
    const QString line = ScaleBounds::warning(bounded.notUsed);
    EXPECT_TRUE(line.contains(QStringLiteral("Xft.dpi 100000 (384)"))) << qPrintable(line);
    // The table expects an unusable scale factor to be left unset; the warning gives that as 1, no
    // scaling.
    EXPECT_TRUE(line.contains(QStringLiteral("QT_SCALE_FACTOR=-1 (1)"))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("\"DP-1=nan\" (left out)"))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("\"inf\" (4)"))) << qPrintable(line);
    EXPECT_EQ(line.count('\n'), 0);
}

// A later line wins over an earlier one, a value that is not a number gives no dpi, and neither a
// wildcard nor a longer name that merely starts with Xft.dpi counts.
TEST(XftDpi, ReadsTheLastDpiLineOfTheResources) {
    const struct {
        QByteArray resources;
        std::optional<int> dpi;
    } cases[] = {
        {"", std::nullopt},
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", 144},
        {"Xft.dpi:\t100000", 100000},
        {"Xft.dpi: 96\nXft.dpi:\t192\n", 192},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"*dpi:\t144\nXft.dpiX:\t1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources.constData());
        EXPECT_EQ(XftDpi::parse(c.resources), c.dpi);
    }
}
