#pragma once

#include <QProxyStyle>

// The application's style with check boxes, radio buttons, sliders and combo boxes that stand out in a
// dark theme. Fusion (the style Qt uses by default and with its GTK theme) rims them with the window
// colour made darker, which on a dark window is as dark as their fill: an unticked box, an unchosen
// option, a slider's groove or a combo box's edge all but vanishes, and a chosen option's dot is faint. In
// a dark palette this style rims them in the palette's grey and draws the dot in the text colour;
// everything else, and every light palette or other style, is drawn as the base style draws it. In any
// palette it gives captions and placeholders (the placeholder colour) at least the 4.5:1 contrast small
// text needs against the window.
class IndicatorOutlineStyle : public QProxyStyle {
public:
    // Takes ownership of base; none: the application's default style.
    explicit IndicatorOutlineStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QPalette& palette) override;
};
