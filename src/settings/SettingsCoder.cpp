/*
 * Turns a settings record into a property-list dictionary and back, and compares or merges two
 * records key by key. Both directions run over the one field list in visitFields, so they cannot
 * disagree about keys. For each field the type decides at compile time whether the key may be
 * missing and how toPlist or fromPlist converts the value. The comparison and the merge encode
 * both records first and then work on the dictionaries alone, so they cover just the fields in
 * that list.
 */
#include "settings/SettingsCoder.h"

#include "settings/Decoding.h"

#include <type_traits>

namespace {

// Every stored member in stored order; the key is the member's name.
template <class S, class Visit> void visitFields(S& s, Visit&& visit) {
// Passes the member's name as text together with a reference to it, which is const when encoding
// and writable when decoding. A member left off the list is never stored and holds its default
// after decoding, also in the result of withKeys.
#define QM_FIELD(name) visit(#name, s.name)
    QM_FIELD(dismissWithMouseClick);
    QM_FIELD(dismissWithMouseMove);
    QM_FIELD(mouseMoveTolerance);
    QM_FIELD(spotlightEffectShortcut);
    QM_FIELD(moveSpotlightWithCursor);
    QM_FIELD(spotlightDiameter);
    QM_FIELD(spotlightBorderWidth);
    QM_FIELD(spotlightPulseMinPercent);
    QM_FIELD(spotlightPulseMaxPercent);
    QM_FIELD(spotlightPulseSeconds);
    QM_FIELD(spotlightPhase1ScalePercent);
    QM_FIELD(spotlightPhase1Seconds);
    QM_FIELD(spotlightBlurAmount);
    QM_FIELD(cursorAdditionShowWhenStill);
    QM_FIELD(cursorAdditionShowWhenMoving);
    QM_FIELD(cursorAdditionStillOpacity);
    QM_FIELD(cursorAdditionMotionOpacity);
    QM_FIELD(cursorAdditionsDefaultOpacity);
    QM_FIELD(cursorAdditionsUseMotionOpacity);
    QM_FIELD(cursorAdditionsMotionOpacity);
    QM_FIELD(hideItemsDuringTyping);
    QM_FIELD(cursorUseLegacyGlowBorder);
    QM_FIELD(cursorOutlineThickness);
    QM_FIELD(cursorOutlineGlow);
    QM_FIELD(cursorApplyDropShadow);
    QM_FIELD(cursorApplyOutlineToIcons);
    QM_FIELD(cursorOutlineStylePreset);
    QM_FIELD(cursorOutlineUsesStrokeEngine);
    QM_FIELD(cursorClockBackgroundStyle);
    QM_FIELD(cursorClockBackgroundColor);
    QM_FIELD(hideFromScreenshots);
    QM_FIELD(analyticsOptedIn);
    QM_FIELD(experimentalFeaturesOptedIn);
    QM_FIELD(emailMarketingOptedIn);
    QM_FIELD(privacyConsentDate);
    QM_FIELD(cursorAppListIsAutomatic);
    QM_FIELD(cursorAppListShortcut);
    QM_FIELD(cursorAppList);
    QM_FIELD(cursorAppListActive);
    QM_FIELD(cursorAppsPlacement);
    QM_FIELD(cursorAppsHAlignment);
    QM_FIELD(cursorAppsVAlignment);
    QM_FIELD(cursorAppsHOffset);
    QM_FIELD(cursorAppsVOffset);
    QM_FIELD(cursorAppsPlacementAngle);
    QM_FIELD(cursorAppsPlacementDistance);
    QM_FIELD(cursorAppsPlacementOffsetX);
    QM_FIELD(cursorAppsPlacementOffsetY);
    QM_FIELD(cursorAppsOrientation);
    QM_FIELD(cursorAppsStackOrder);
    QM_FIELD(cursorAppsIconSpacing);
    QM_FIELD(cursorAppsLineSpacing);
    QM_FIELD(cursorAdditionShowClock);
    QM_FIELD(clockFormatEnum);
    QM_FIELD(clockColor);
    QM_FIELD(clockGlowColor);
    QM_FIELD(clockFontOptionRaw);
    QM_FIELD(cursorSizeFactor);
    QM_FIELD(lastAppliedCursorSizeFactor);
    QM_FIELD(cursorAppIconSizeOverride);
    QM_FIELD(cursorClockSizeOverride);
    QM_FIELD(centerCursorShortcut);
    QM_FIELD(clearAppIconsShortcut);
    QM_FIELD(timerDetectionEnabled);
    QM_FIELD(timerVisualizationType);
    QM_FIELD(timerColorRunning);
    QM_FIELD(timerColorWarning);
    QM_FIELD(timerColorCritical);
    QM_FIELD(timerColorComplete);
    QM_FIELD(timerTextColorRunning);
    QM_FIELD(timerTextColorWarning);
    QM_FIELD(timerTextColorCritical);
    QM_FIELD(timerTextColorComplete);
    QM_FIELD(timerCountUp);
    QM_FIELD(timerFontOptionRaw);
    QM_FIELD(timerTextSize);
    QM_FIELD(timerArcThickness);
    QM_FIELD(timerLinearWidth);
    QM_FIELD(timerLinearHeight);
    QM_FIELD(timerPresets);
    QM_FIELD(timerCompletionSoundEnabled);
    QM_FIELD(setTimerShortcut);
    QM_FIELD(clearCompletedTimerShortcut);
    QM_FIELD(hasCompletedOnboarding);
    QM_FIELD(lastOnboardingStep);
    QM_FIELD(shouldReopenOnboarding);
#undef QM_FIELD
}

// The order of the branches matters. OutlineThickness is also an enumeration, and the lists are
// also classes but have no encode of their own, so these must be caught before the general cases.
// Only the branch chosen for T is compiled, which is why types without encode can pass through
// here.
template <class T> PlistValue toPlist(const T& value) {
    if constexpr (std::is_same_v<T, OutlineThickness>) {
        return std::int64_t(value);
    } else if constexpr (std::is_enum_v<T>) {
        return rawValue(value);
    } else if constexpr (std::is_same_v<T, QList<double>>) {
        return PlistArray(value.begin(), value.end());
    } else if constexpr (std::is_same_v<T, QList<WatchedApp>>) {
        PlistArray array;
        for (const auto& app : value)
            array.push_back(app.encode());
        return array;
    } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, QString>) {
        // Shortcuts, colours and StoredInteger values write themselves.
        return value.encode();
    } else {
        // Left for bool, double and QString, which convert to a PlistValue directly.
        return value;
    }
}

// OutlineStyle and ClockBackgroundStyle have their own readers, whose answer is taken as it is;
// for the other enumerations an unknown text is an error that quotes the text.
template <class E> E readEnum(const PlistValue& value) {
    const QString& text = value.toString();
    if constexpr (std::is_same_v<E, OutlineStyle>) {
        return outlineStyleFromStored(text);
    } else if constexpr (std::is_same_v<E, ClockBackgroundStyle>) {
        return clockBackgroundStyleFromStored(text);
    } else {
        const auto result = fromRawValue<E>(text);
        if (!result) throw PlistError("\"" + text.toStdString() + "\" is not one of the accepted values");
        return *result;
    }
}

// The counterpart of toPlist: a type given a new stored form there needs the matching branch here,
// or written settings will not read back.
template <class T> T fromPlist(const PlistValue& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value.toBool();
    } else if constexpr (std::is_same_v<T, double>) {
        return value.toDouble();
    } else if constexpr (std::is_same_v<T, QString>) {
        return value.toString();
    } else if constexpr (std::is_same_v<T, OutlineThickness>) {
        const auto thickness = outlineThicknessFromRawValue(value.toInt64());
        // The numbers in this message have to follow the values that outlineThicknessFromRawValue
        // accepts.
        if (!thickness) throw PlistError("an outline thickness must be 0, 1, 2, 3 or 4");
        return *thickness;
    } else if constexpr (std::is_enum_v<T>) {
        return readEnum<T>(value);
    } else if constexpr (std::is_same_v<T, QList<double>> || std::is_same_v<T, QList<WatchedApp>>) {
        T list;
        const PlistArray& array = value.toArray();
        for (std::size_t i = 0; i < array.size(); ++i) {
            // Each element is read under its index as a name, so an error in the third one can
            // point to "[2]". One bad element ends the whole read; no shortened list is returned.
            list.append(KeyedReader::readValue("[" + std::to_string(i) + "]", array[i],
                                               fromPlist<typename T::value_type>));
        }
        return list;
    } else {
        return T::decode(value);
    }
}

// A stored value as it is written; none for an absent key.
QByteArray storedForm(const PlistValue* value) {
    return value ? value->toXml() : QByteArray();
}

// Tells the visitors below whether a field may be missing, judging by the declared type alone.
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

} // namespace

PlistValue SettingsCoder::encode(const Settings& settings) {
    PlistDict dict;
    visitFields(settings, [&dict](const char* key, const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        // Field has const and the reference stripped; otherwise IsOptional would not recognise the
        // optional, and the field would be treated as required.
        if constexpr (IsOptional<Field>::value) {
            // An empty optional leaves no key behind, which is how absence survives a round trip.
            if (field) dict.insert(QLatin1String(key), toPlist(*field));
        } else {
            dict.insert(QLatin1String(key), toPlist(field));
        }
    });
    return dict;
}

Settings SettingsCoder::decode(const PlistValue& value) {
    // Checked before the reader is built, so that a wrong top-level value is reported with its
    // kind and position and an empty path.
    if (value.kind() != PlistValue::Kind::dict)
        throw DecodingError(
            {}, "expected a dictionary but found " + PlistValue::kindName(value.kind()).toStdString(),
            value.position(), value.elementName());
    const KeyedReader reader(value);
    Settings settings;
    visitFields(settings, [&reader](const char* key, auto& field) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (IsOptional<Field>::value) {
            // Assigned in either case, so the default from the Settings constructor does not stand
            // in for a missing key.
            field = reader.optional(key, fromPlist<typename Field::value_type>);
        } else {
            field = reader.required(key, fromPlist<Field>);
        }
    });
    return settings;
}

// Unlike operator==, this covers all stored fields and the contents of the app list, not just its
// length.
QSet<QString> SettingsCoder::changedKeys(const Settings& from, const Settings& to) {
    const PlistValue before = encode(from);
    const PlistValue after = encode(to);
    QSet<QString> keys;
    // Both sides are walked because a key may be stored by one record only: an angle that is
    // absent before and 150 after turns up in the second pass. Keys stored by both are compared
    // twice, and the set drops the repeat.
    for (const PlistValue* side : {&before, &after}) {
        for (const auto& [key, value] : side->toDict().items()) {
            if (storedForm(before.toDict().find(key)) != storedForm(after.toDict().find(key)))
                keys.insert(key);
        }
    }
    return keys;
}

// A listed key that from does not store ends up absent, even if base had a value for it. Listed
// keys that neither record stores have no effect.
Settings SettingsCoder::withKeys(const Settings& base, const Settings& from, const QSet<QString>& keys) {
    const PlistValue stored = encode(base);
    const PlistValue taken = encode(from);
    PlistDict merged;
    for (const auto& [key, value] : stored.toDict().items())
        if (!keys.contains(key)) merged.insert(key, value);
    for (const auto& [key, value] : taken.toDict().items())
        if (keys.contains(key)) merged.insert(key, value);
    // No required key can be missing here: encode writes each of them for both records, and each
    // key is taken from exactly one of the two.
    return decode(merged);
}
