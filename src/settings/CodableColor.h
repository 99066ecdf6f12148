#pragma once

#include <QColor>
#include <QString>

class PlistValue;

// A stored colour: sRGB components and opacity, each nominally 0 to 1.
struct CodableColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    // Any valid colour is converted to sRGB first, so greys and other models keep their look.
    static CodableColor fromColor(const QColor& color);
    QColor color() const;
    // " R:(1.000) G:(0.500) B:(0.250) A:(1.000)": also what stored colours are compared by.
    QString description() const;

    PlistValue encode() const;
    static CodableColor decode(const PlistValue& value);
};
