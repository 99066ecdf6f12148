#pragma once

#include <QColor>
#include <QString>
#include <optional>

class PlistValue;

// A stored colour: sRGB components and opacity, each nominally 0 to 1.
struct CodableColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    // Any valid colour is converted to sRGB first, so greys and other models keep their look.
    static CodableColor fromColor(const QColor& color);
    // The stored colour when it shows as color, else color: a colour written back as it was shown keeps its
    // stored components exactly rather than passing through 16-bit channels.
    static CodableColor fromColor(const QColor& color, const std::optional<CodableColor>& stored);
    // Whether every component is a number: one that is not reads as no colour stored.
    bool isFinite() const;
    QColor color() const;
    // " R:(1.000) G:(0.500) B:(0.250) A:(1.000)": also what stored colours are compared by.
    QString description() const;

    PlistValue encode() const;
    static CodableColor decode(const PlistValue& value);
};
