/*
 * Checks how a stored clock font setting becomes a family, how the font menu is built and how a
 * family and size become a QFont. An absent family stands for the system font throughout and stays
 * distinct from an empty name. List building is tested first on fixed names, then against the
 * fonts of the running machine, so those later tests need at least one installed family besides
 * the system one.
 */
#include "settings/ClockFontOption.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Must not be installed where the tests run, or the fallback rows below would get a real font.
const QString missingFamily = QStringLiteral("Quillmere Missing Family");

// The quotes keep an empty string apart from an absent value in failure traces.
std::string describe(const std::optional<QString>& text) {
    return text ? '"' + text->toStdString() + '"' : std::string("absent");
}

// Matching is exact: "system" gives no family, while "System" is taken as a family of that name.
// Text that is no known stored name passes through unchanged, even when empty.
TEST(ClockFontOption, FromRawMapsStoredNames) {
    const struct {
        std::optional<QString> raw;
        std::optional<QString> family;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"system", std::nullopt},
        {"futuraCondMed", "Futura"},
        {"sfMono", "SF Mono"},
        {"gillSansUltraBold", "Gill Sans"},
        {"georgiaClassic", "Georgia"},
        {"System", "System"},
        {"SFMono", "SFMono"},
        {"Georgia", "Georgia"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.raw));
        EXPECT_EQ(ClockFontOption::fromRaw(c.raw).fontFamilyName, c.family);
    }
}

TEST(ClockFontOption, IdRoundTripsThroughFromRaw) {
    const struct {
        ClockFontOption option;
        QString id;
    } cases[] = {{{std::nullopt}, "system"}, {{"Georgia"}, "Georgia"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.option.id(), c.id);
        EXPECT_EQ(ClockFontOption::fromRaw(c.option.id()), c.option);
    }
}

TEST(ClockFontOption, SystemAndEmptyFamilyAreDistinctKeys) {
    // The repeated Georgia collapses, so four entries leave three. Were the absent and the empty
    // family equal, only two would remain.
    const QSet<ClockFontOption> options{{std::nullopt}, {""}, {"Georgia"}, {"Georgia"}};
    EXPECT_EQ(options.size(), 3);
}

TEST(ClockFontOption, FamiliesSortIgnoringCase) {
    const QList<ClockFontOption> options =
        ClockFontOption::optionsForFamilies({"Gamma", "beta", "Alpha", "delta"});
    // Plain code-unit order would put Gamma before beta, as capitals come first. The system entry
    // leads whatever the names are.
    const QList<ClockFontOption> expected{{std::nullopt}, {"Alpha"}, {"beta"}, {"delta"}, {"Gamma"}};
    EXPECT_EQ(options, expected);
}

// The font database names a family that several foundries install "Family [foundry]", once per foundry.
TEST(ClockFontOption, AFamilyFromSeveralFoundriesIsListedOnceByItsName) {
    // A bracketed suffix is cut only at the end and only after a name. Both Nimbus entries
    // therefore shrink to one, while "Odd [name] Sans" and the bare "[x]" stay whole.
    const QList<ClockFontOption> options = ClockFontOption::optionsForFamilies(
        {"Nimbus Sans [urw]", "Nimbus Sans [URW ]", "Alpha", "Beta [x]", "Odd [name] Sans", "[x]"});
    const QList<ClockFontOption> expected{{std::nullopt}, {"[x]"},         {"Alpha"},
                                          {"Beta"},       {"Nimbus Sans"}, {"Odd [name] Sans"}};
    EXPECT_EQ(options, expected);
}

TEST(ClockFontOption, AvailableOptionsListSystemThenInstalledFamiliesInOrder) {
    const QList<ClockFontOption> options = ClockFontOption::availableOptions();
    QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    // Each family once, by its name without the foundry.
    for (QString& family : installed)
        family.remove(QRegularExpression(QStringLiteral("\\s+\\[[^\\[\\]]*\\]$")));
    // Two foundries of one family are now equal names. With "A [x]", "A [y]" and "B" installed,
    // two names remain and the menu must hold three entries.
    installed.removeDuplicates();
    ASSERT_EQ(options.size(), installed.size() + 1);
    EXPECT_EQ(options.first(), ClockFontOption{});

    QStringList listed;
    for (qsizetype i = 1; i < options.size(); ++i) {
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(options[i].fontFamilyName);
        listed.append(*options[i].fontFamilyName);
    }
    // Compares neighbours only, and accepts a tie because names differing just in case fold to the
    // same text.
    for (qsizetype i = 1; i < listed.size(); ++i) {
        EXPECT_LE(QString::localeAwareCompare(listed[i - 1].toCaseFolded(), listed[i].toCaseFolded()), 0)
            << listed[i - 1].toStdString() << " before " << listed[i].toStdString();
    }
    // Order is already checked, so both lists get the same plain sort and only their contents are
    // compared.
    QStringList sortedInstalled = installed;
    sortedInstalled.sort();
    listed.sort();
    EXPECT_EQ(listed, sortedInstalled);
}

TEST(ClockFontOption, ResolvedFontsChooseFamilyAndWeight) {
    const QString systemFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QStringList others = QFontDatabase::families();
    // With the system family left in, a fallback could not be told from a family that was found.
    others.removeAll(systemFamily);
    ASSERT_FALSE(others.isEmpty());
    const QString installed = others.first();
    // The menu lists a family from several foundries by its name alone; it is installed by that name.
    QString withoutFoundry = installed;
    // The last family with a foundry suffix wins, "Nimbus Sans [urw]" giving "Nimbus Sans". If
    // there is none, the final row simply repeats the installed family.
    for (const QString& family : std::as_const(others))
        if (family.endsWith(QLatin1Char(']')) && family.contains(QStringLiteral(" [")))
            withoutFoundry = family.left(family.lastIndexOf(QStringLiteral(" [")));
    // The two functions differ only for a missing family: both fall back to the system family, but
    // resolvedNSFont makes it bold and resolvedFont does not.
    const struct {
        const char* name;
        QFont font;
        QString family;
        bool bold;
    } cases[] = {
        {"resolvedFont, no family", resolvedFont(std::nullopt, 20), systemFamily, true},
        {"resolvedFont, installed", resolvedFont(installed, 20), installed, false},
        {"resolvedFont, missing", resolvedFont(missingFamily, 20), systemFamily, false},
        {"resolvedNSFont, no family", resolvedNSFont(std::nullopt, 20), systemFamily, true},
        {"resolvedNSFont, installed", resolvedNSFont(installed, 20), installed, false},
        {"resolvedNSFont, missing", resolvedNSFont(missingFamily, 20), systemFamily, true},
        {"a family by its name without the foundry", resolvedFont(withoutFoundry, 20), withoutFoundry, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QFont::family() returns the requested name, not the face Qt matches, so the missing rows
        // pass only if the function itself swaps in the system family.
        EXPECT_EQ(c.font.family(), c.family);
        EXPECT_EQ(c.font.bold(), c.bold);
        EXPECT_EQ(c.font.pixelSize(), 20);
    }
}

// Sizes round to the nearest pixel and are then raised to one, so 0.3 rounds to 0 and ends as 1.
// NaN and both infinities also give 1, as they have no usable integer value.
TEST(ClockFontOption, SizesRoundToAtLeastOnePixel) {
    const struct {
        double size;
        int pixels;
    } cases[] = {
        {12.4, 12},
        {12.6, 13},
        {0.3, 1},
        {0, 1},
        {-8, 1},
        {std::nan(""), 1},
        {std::numeric_limits<double>::infinity(), 1},
        {-std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(resolvedFont(std::nullopt, c.size).pixelSize(), c.pixels);
        EXPECT_EQ(resolvedNSFont(missingFamily, c.size).pixelSize(), c.pixels);
    }
}

} // namespace
