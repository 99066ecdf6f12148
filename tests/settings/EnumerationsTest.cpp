/*
 * Checks how settings enumerations are read from stored text and numbers. The strict readers
 * return nothing for input they don't know, while the tolerant ones accept old names and fall back
 * to a fixed case. The last test sorts a pair of opacity values into a named preset.
 */
#include "settings/Enumerations.h"

#include "settings/OutlineThickness.h"
#include "settings/TransparencyPreset.h"

#include <gtest/gtest.h>

// Strict matching neither trims nor folds case, so "middle " with its trailing space and "Solid"
// both yield nothing.
TEST(Enumerations, RawValuesAreExactCaseNames) {
    EXPECT_EQ(rawValue(StackOrder::oldestFirst), "oldestFirst");
    EXPECT_EQ(fromRawValue<PrimaryAdditionsVAlignment>("middle"), PrimaryAdditionsVAlignment::middle);
    EXPECT_EQ(fromRawValue<PrimaryAdditionsVAlignment>("middle "), std::nullopt);
    EXPECT_EQ(fromRawValue<OutlineStyle>("Solid"), std::nullopt);
    EXPECT_EQ(fromRawValue<OutlineStyle>("softGlow"), std::nullopt)
        << "only the tolerant reader knows old names";
    EXPECT_EQ(fromRawValue<ClockBackgroundStyle>("glassPill"), std::nullopt);
    EXPECT_EQ(fromRawValue<ClockFormat>(""), std::nullopt);

    constexpr auto formats = allCases<ClockFormat>();
    EXPECT_EQ(formats.size(), 11u);
    EXPECT_EQ(formats.front(), ClockFormat::off);
    EXPECT_EQ(formats.back(), ClockFormat::weekdayTime);
    // Sends each listed format to text and back, so two formats sharing a text or one lacking it
    // would show up here.
    for (ClockFormat format : formats)
        EXPECT_EQ(fromRawValue<ClockFormat>(rawValue(format)), format);
}

// Unknown text has a different fallback per setting: an outline becomes solid, a background
// becomes none. As case counts, "Off" reads as a solid outline, not as off.
TEST(Enumerations, TolerantReadersMapOldAndUnknownTexts) {
    const std::pair<const char*, OutlineStyle> outline[] = {
        {"softGlow", OutlineStyle::glow}, {"glow", OutlineStyle::glow}, {"solid", OutlineStyle::solid},
        {"off", OutlineStyle::off},       {"Off", OutlineStyle::solid}, {"neon", OutlineStyle::solid}};
    for (const auto& [text, expected] : outline)
        EXPECT_EQ(outlineStyleFromStored(text), expected) << text;

    const std::pair<const char*, ClockBackgroundStyle> background[] = {
        {"glassPill", ClockBackgroundStyle::pill},
        {"pill", ClockBackgroundStyle::pill},
        {"none", ClockBackgroundStyle::none},
        {"", ClockBackgroundStyle::none},
        {"Pill", ClockBackgroundStyle::none}};
    for (const auto& [text, expected] : background)
        EXPECT_EQ(clockBackgroundStyleFromStored(text), expected) << text;
}

TEST(Enumerations, IntegerValuedSets) {
    EXPECT_EQ(keyboardShortcutIDFromRawValue(0), KeyboardShortcutID::appAdditions);
    EXPECT_EQ(keyboardShortcutIDFromRawValue(3), KeyboardShortcutID::clearIcons);
    EXPECT_EQ(keyboardShortcutIDFromRawValue(5), KeyboardShortcutID::clearCompletedTimer);
    // Accepted values run from 0 to 5, so these two lie just outside either end.
    EXPECT_EQ(keyboardShortcutIDFromRawValue(-1), std::nullopt);
    EXPECT_EQ(keyboardShortcutIDFromRawValue(6), std::nullopt);

    EXPECT_EQ(outlineThicknessFromRawValue(4), OutlineThickness::extraLarge);
    EXPECT_EQ(outlineThicknessFromRawValue(5), std::nullopt);
    EXPECT_EQ(outlineThicknessFromRawValue(-1), std::nullopt);
    // List equality includes order, so the passes must come with 1.8 first and 0.5 last. Off gives
    // an empty list, not a pass of zeros.
    EXPECT_EQ(shadowPasses(OutlineThickness::large), (QList<ShadowPass>{{1.8, 2}, {1.0, 2}, {0.5, 2}}));
    EXPECT_TRUE(shadowPasses(OutlineThickness::off).isEmpty());
}

// Both values must lie near a preset's pair. 0.985 is 0.015 away from 1 and still matches, but
// 0.98, at 0.02, is already custom. Two zeros match no preset either.
TEST(TransparencyPreset, ClassifiesWithAStrictTolerance) {
    struct Case {
        double still, motion;
        TransparencyPreset expected;
    };
    // Comparisons such as less-than are false for NaN, so it can't count as near any preset value
    // and must end as custom.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1, 1, TransparencyPreset::alwaysVisible},
        {0.99, 1.01, TransparencyPreset::alwaysVisible},
        {1, 0, TransparencyPreset::visibleWhenStill},
        {0.985, 0.015, TransparencyPreset::visibleWhenStill},
        {0, 1, TransparencyPreset::visibleWhenMoving},
        {1, 0.5, TransparencyPreset::custom},
        {0, 0, TransparencyPreset::custom},
        {0.97, 1, TransparencyPreset::custom},
        {0.98, 1, TransparencyPreset::custom},
        {nan, 1, TransparencyPreset::custom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transparencyPreset(c.still, c.motion), c.expected) << c.still << ", " << c.motion;
    EXPECT_EQ(rawValue(TransparencyPreset::visibleWhenMoving), "visibleWhenMoving");
}
