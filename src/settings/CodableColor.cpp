/*
 * Converts between QColor and the stored component form, and between that form and a property
 * list. Components are kept as read, even when out of range, and are only made displayable when a
 * QColor is asked for.
 */
#include "settings/CodableColor.h"

#include "settings/Decoding.h"

#include <algorithm>
#include <cmath>

CodableColor CodableColor::fromColor(const QColor& color) {
    if (!color.isValid()) return {};
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

CodableColor CodableColor::fromColor(const QColor& color, const std::optional<CodableColor>& stored) {
    // Non-finite components are shown as 0, so without the isFinite test a NaN could match black
    // and be kept. QColor equality also compares the colour model, so an HSV colour is converted
    // afresh.
    if (stored && stored->isFinite() && stored->color() == color) return *stored;
    return fromColor(color);
}

bool CodableColor::isFinite() const {
    return std::isfinite(red) && std::isfinite(green) && std::isfinite(blue) && std::isfinite(alpha);
}

QColor CodableColor::color() const {
    // Non-finite input must be caught before clamp, which would let NaN through.
    auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(alpha)));
}

QString CodableColor::description() const {
    return QString::asprintf(" R:(%.03f) G:(%.03f) B:(%.03f) A:(%.03f)", red, green, blue, alpha);
}

PlistValue CodableColor::encode() const {
    PlistDict dict;
    dict.insert("red", red);
    dict.insert("green", green);
    dict.insert("blue", blue);
    dict.insert("alpha", alpha);
    return dict;
}

CodableColor CodableColor::decode(const PlistValue& value) {
    // The reader refers into value, which must outlive it. One missing or mistyped component fails
    // the whole colour.
    const KeyedReader reader(value);
    return {reader.required("red", &PlistValue::toDouble), reader.required("green", &PlistValue::toDouble),
            reader.required("blue", &PlistValue::toDouble), reader.required("alpha", &PlistValue::toDouble)};
}
