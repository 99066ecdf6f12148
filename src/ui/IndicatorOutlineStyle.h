#pragma once

#include <QProxyStyle>

// The application's style with check boxes, radio buttons and sliders that stand out in a dark theme.
// Fusion (the style Qt uses by default and with its GTK theme) rims them with the window colour made
// darker, which on a dark window is as dark as their fill: an unticked box, an unchosen option or a
// slider's groove all but vanishes. In a dark palette this style rims them in the palette's grey
// instead; everything else, and every light palette or other style, is drawn as the base style draws it.
class IndicatorOutlineStyle : public QProxyStyle {
public:
    // Takes ownership of base; none: the application's default style.
    explicit IndicatorOutlineStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
