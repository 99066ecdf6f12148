/*
 * Puts bounded scale settings into the environment for Qt to read, then restores what was there.
 * choose() gathers the settings, has ScaleBounds limit them, and overwrites only those that
 * changed, noting each earlier value in a shared list. chosen() replays that list and empties it,
 * so it belongs after Qt has read the settings.
 */
#include "platform/x11/ScaleEnvironment.h"

#include "platform/common/Log.h"
#include "platform/common/ScaleBounds.h"
#include "platform/x11/XftDpi.h"

#include <QList>
#include <utility>

namespace {
const char* const scaleVariable = "QT_SCALE_FACTOR";
const char* const screensVariable = "QT_SCREEN_SCALE_FACTORS";
// Qt takes the dpi from here before the X resource.
const char* const dpiVariable = "QT_FONT_DPI";

// The user's values of what was replaced, to put back.
QList<std::pair<const char*, std::optional<QByteArray>>> replacedValues;

// A variable that is set but empty counts as not given.
std::optional<QByteArray> userValue(const char* name) {
    if (qEnvironmentVariableIsEmpty(name)) return std::nullopt;
    return qgetenv(name);
}

void replaceForQt(const char* name, const std::optional<QByteArray>& value) {
    // Tests for set rather than non-empty, so an empty variable comes back empty instead of being
    // removed.
    replacedValues.append(
        {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// Only Qt's X11 platform reads the X resource (XcbPlatform has chosen it unless the user chose another).
std::optional<int> xResourceDpi() {
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb")) return std::nullopt;
    return XftDpi::read();
}

const Log& scaleLog() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("Scale"));
    return instance;
}
} // namespace

void ScaleEnvironment::choose() {
    ScaleBounds::Settings settings{userValue(scaleVariable), userValue(screensVariable), std::nullopt};
    const int fontDpi = qEnvironmentVariableIntValue(dpiVariable);
    // An unset, unparsable or non-positive QT_FONT_DPI gives way to the X resource.
    settings.dpi = fontDpi > 0 ? std::optional(fontDpi) : xResourceDpi();
    const ScaleBounds::Bounded bounded =
        ScaleBounds::bound(settings, fontDpi > 0 ? QStringLiteral("QT_FONT_DPI") : QStringLiteral("Xft.dpi"));
    if (bounded.notUsed.isEmpty()) return;
    if (bounded.used.scaleFactor != settings.scaleFactor)
        replaceForQt(scaleVariable, bounded.used.scaleFactor);
    if (bounded.used.screenScaleFactors != settings.screenScaleFactors)
        replaceForQt(screensVariable, bounded.used.screenScaleFactors);
    // A dpi that came from the X resource is overridden through the variable, leaving the resource
    // untouched; chosen() then removes the variable again if it was not set before.
    if (bounded.used.dpi != settings.dpi) replaceForQt(dpiVariable, QByteArray::number(*bounded.used.dpi));
    scaleLog().warning(ScaleBounds::warning(bounded.notUsed));
}

void ScaleEnvironment::chosen() {
    for (const auto& [name, value] : std::as_const(replacedValues)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    replacedValues.clear();
}
