#include "platform/common/ScaleBounds.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace ScaleBounds {
namespace {

QString number(double value) {
    return QString::number(value, 'g', 4);
}

QByteArray text(double value) {
    return QByteArray::number(value, 'g', 6);
}

// A factor as Qt parses it (nan and inf included), kept within the bounds; none when it is no positive
// number, so that Qt's default takes its place.
struct Factor {
    std::optional<double> used;
    bool changed = false;
};

Factor boundedFactor(const QByteArray& value) {
    bool ok = false;
    const double parsed = value.trimmed().toDouble(&ok);
    if (!ok || std::isnan(parsed) || parsed <= 0) return {std::nullopt, true};
    const double used = std::clamp(parsed, smallest, largest);
    return {used, used != parsed};
}

// Qt ignores a dpi of 0 or less itself.
int boundedDpi(int dpi) {
    if (dpi <= 0) return dpi;
    return std::clamp(dpi, int(std::lround(smallest * baseDpi)), int(std::lround(largest * baseDpi)));
}

struct ScreenFactors {
    QByteArray spec;
    QList<double> factors;
};

// Each entry is a factor, in screen order, or name=factor. An entry in screen order that is no factor takes
// the screen's own (the dpi's, the same for every screen of an X display), so the entries after it keep
// their screens; a named one is left out. Empty entries Qt skips as well.
ScreenFactors boundScreenFactors(const QByteArray& spec, double dpiFactor, QStringList& notUsed) {
    ScreenFactors result;
    QList<QByteArray> entries;
    for (const QByteArray& entry : spec.split(';')) {
        if (entry.trimmed().isEmpty()) continue;
        const qsizetype equals = entry.lastIndexOf('=');
        const bool named = equals >= 0;
        const Factor factor = boundedFactor(named ? entry.mid(equals + 1) : entry);
        if (!factor.changed) {
            result.factors << *factor.used;
            entries << entry;
            continue;
        }
        if (!factor.used && named) {
            notUsed << QStringLiteral("QT_SCREEN_SCALE_FACTORS entry \"%1\" (left out)")
                           .arg(QString::fromLocal8Bit(entry));
            continue;
        }
        const double used = factor.used.value_or(dpiFactor);
        notUsed << QStringLiteral("QT_SCREEN_SCALE_FACTORS entry \"%1\" (%2)")
                       .arg(QString::fromLocal8Bit(entry), number(used));
        result.factors << used;
        entries << (named ? entry.left(equals + 1) : QByteArray()) + text(used);
    }
    result.spec = entries.join(';');
    return result;
}

} // namespace

Bounded bound(const Settings& settings, const QString& dpiName) {
    Bounded result;
    Settings& used = result.used;
    used = settings;

    if (settings.dpi) {
        used.dpi = boundedDpi(*settings.dpi);
        if (used.dpi != settings.dpi)
            result.notUsed << QStringLiteral("%1 %2 (%3)").arg(dpiName).arg(*settings.dpi).arg(*used.dpi);
    }
    // Qt never scales a screen by less than 1.
    const double dpiFactor = std::max(1.0, used.dpi.value_or(baseDpi) / double(baseDpi));

    QList<double> screenFactors{dpiFactor};
    if (settings.screenScaleFactors) {
        const qsizetype before = result.notUsed.size();
        const ScreenFactors bounded =
            boundScreenFactors(*settings.screenScaleFactors, dpiFactor, result.notUsed);
        if (result.notUsed.size() != before) used.screenScaleFactors = bounded.spec;
        for (double factor : bounded.factors)
            screenFactors << std::max(1.0, factor);
    }

    Factor global{1.0, false};
    if (settings.scaleFactor) global = boundedFactor(*settings.scaleFactor);
    // Both together stay within the bounds on the most scaled screen.
    const double screenMost = *std::max_element(screenFactors.begin(), screenFactors.end());
    if (global.used.value_or(1) * screenMost > largest) global = {largest / screenMost, true};
    if (global.changed) {
        used.scaleFactor = global.used ? std::optional(text(*global.used)) : std::nullopt;
        result.notUsed << QStringLiteral("QT_SCALE_FACTOR=%1 (%2)")
                              .arg(QString::fromLocal8Bit(settings.scaleFactor.value_or("1")),
                                   number(global.used.value_or(1)));
    }
    return result;
}

QString warning(const QStringList& notUsed) {
    return QStringLiteral("Scale settings beyond %1 to %2 were not used as set; Quillmere uses the value in "
                          "brackets instead: %3.")
        .arg(number(smallest), number(largest), notUsed.join(QStringLiteral(", ")));
}

} // namespace ScaleBounds
