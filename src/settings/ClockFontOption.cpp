/*
 * Turns a stored font choice into a family name, lists the families on offer and builds the QFont
 * for a choice. A stored name is kept without checking that it is installed; the font database is
 * asked only when a font is resolved. A choice whose family is missing therefore falls back to the
 * system font and takes effect once the family is there.
 */
#include "settings/ClockFontOption.h"

#include <QCollator>
#include <QFontDatabase>
#include <QHashFunctions>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString systemId = QStringLiteral("system");

// Stored names of the fonts earlier versions offered, and the families they stand for.
constexpr std::pair<const char*, const char*> legacyFamilies[] = {
    {"futuraCondMed", "Futura"},
    {"sfMono", "SF Mono"},
    {"gillSansUltraBold", "Gill Sans"},
    {"georgiaClassic", "Georgia"},
};

// Also a family listed only with its foundries, by its name alone.
bool isInstalled(const std::optional<QString>& family) {
    return family && QFontDatabase::hasFamily(*family);
}

// "Family [foundry]" as the font database names a family several foundries install; other names as
// they are.
QString withoutFoundry(const QString& family) {
    // Only the last bracketed part goes, and only with text before it: "Fixed [Misc]" gives
    // "Fixed", while "[Misc]" alone stays whole.
    static const QRegularExpression foundry(QStringLiteral("^(.*\\S)\\s+\\[[^\\[\\]]*\\]$"));
    const QRegularExpressionMatch match = foundry.match(family);
    return match.hasMatch() ? match.captured(1) : family;
}

int pixelSize(double size) {
    // NaN is not less than 1, so it needs the finite test to keep it from qRound. 0.4 gives 1 and
    // 13.5 gives 14.
    if (!std::isfinite(size) || size < 1) return 1;
    return qRound(std::min(size, double(std::numeric_limits<int>::max())));
}

QFont systemFont(double size, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize(size));
    font.setBold(bold);
    return font;
}

QFont familyFont(const QString& family, double size) {
    QFont font(family);
    font.setPixelSize(pixelSize(size));
    return font;
}

} // namespace

QString ClockFontOption::id() const {
    return fontFamilyName.value_or(systemId);
}

ClockFontOption ClockFontOption::fromRaw(const std::optional<QString>& raw) {
    if (!raw || *raw == systemId) return {};
    // The match is exact, case included: "sfMono" becomes "SF Mono", but "sfmono" would be kept as
    // a family name.
    for (const auto& [stored, family] : legacyFamilies) {
        if (*raw == QLatin1String(stored)) return {QString::fromLatin1(family)};
    }
    return {*raw};
}

QList<ClockFontOption> ClockFontOption::availableOptions() {
    return optionsForFamilies(QFontDatabase::families());
}

QList<ClockFontOption> ClockFontOption::optionsForFamilies(QStringList families) {
    // Must come before removing duplicates, since "Fixed [A]" and "Fixed [B]" are equal only once
    // stripped.
    for (QString& family : families)
        family = withoutFoundry(family);
    families.removeDuplicates();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names the collator ranks equal, such as two differing only in case, keep their incoming
    // order.
    std::stable_sort(families.begin(), families.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QList<ClockFontOption> options{ClockFontOption{}};
    options.reserve(families.size() + 1);
    for (const QString& family : std::as_const(families))
        options.append({family});
    return options;
}

size_t qHash(const ClockFontOption& option, size_t seed) {
    // The flag separates no family from a family with an empty name, which equality also tells
    // apart.
    return qHashMulti(seed, option.fontFamilyName.has_value(), option.fontFamilyName.value_or(QString()));
}

QFont resolvedFont(const std::optional<QString>& family, double size) {
    if (!family) return systemFont(size, true);
    return isInstalled(family) ? familyFont(*family, size) : systemFont(size, false);
}

QFont resolvedNSFont(const std::optional<QString>& family, double size) {
    // isInstalled is false without a family, so the dereference happens only when there is a
    // value.
    return isInstalled(family) ? familyFont(*family, size) : systemFont(size, true);
}
