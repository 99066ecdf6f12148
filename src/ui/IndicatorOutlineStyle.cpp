#include "ui/IndicatorOutlineStyle.h"

#include "ui/Look.h"

#include <QStyleOption>
#include <optional>

namespace {
// Fusion rims a box in the window colour made darker by 140 % and lighter by 110 % (a radio button and a
// slider a little darker still).
constexpr int fusionDarker = 140, fusionLighter = 110;

bool isIndicator(QStyle::PrimitiveElement element) {
    return element == QStyle::PE_IndicatorCheckBox || element == QStyle::PE_IndicatorRadioButton;
}

// A copy of option whose window colour Fusion's rim formula turns into the palette's grey, when the
// base style is Fusion and the palette dark; none otherwise. Fusion takes nothing else from that colour
// for these controls.
template <class Option> std::optional<Option> rimmed(const Option* option, const QStyle* base) {
    if (!option || !Look::isDark(option->palette) ||
        base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    Option copy(*option);
    copy.palette.setColor(QPalette::Window,
                          Look::gray(option->palette).lighter(fusionDarker).darker(fusionLighter));
    return copy;
}
} // namespace

IndicatorOutlineStyle::IndicatorOutlineStyle(QStyle* base)
    : QProxyStyle(base) {}

void IndicatorOutlineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                          QPainter* painter, const QWidget* widget) const {
    const auto button = isIndicator(element)
                            ? rimmed(qstyleoption_cast<const QStyleOptionButton*>(option), baseStyle())
                            : std::nullopt;
    QProxyStyle::drawPrimitive(element, button ? &*button : option, painter, widget);
}

void IndicatorOutlineStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const {
    const auto slider = control == CC_Slider
                            ? rimmed(qstyleoption_cast<const QStyleOptionSlider*>(option), baseStyle())
                            : std::nullopt;
    QProxyStyle::drawComplexControl(control, slider ? &*slider : option, painter, widget);
}
