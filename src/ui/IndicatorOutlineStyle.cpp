#include "ui/IndicatorOutlineStyle.h"

#include "ui/Look.h"

#include <QPainter>
#include <QStyleOption>
#include <algorithm>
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
bool isDarkFusion(const QStyleOption* option, const QStyle* base) {
    return option && Look::isDark(option->palette) &&
           base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

template <class Option> std::optional<Option> rimmed(const Option* option, const QStyle* base) {
    if (!isDarkFusion(option, base)) return std::nullopt;
    Option copy(*option);
    copy.palette.setColor(QPalette::Window,
                          Look::gray(option->palette).lighter(fusionDarker).darker(fusionLighter));
    return copy;
}
// The colour as drawn on the ground: opaque, its alpha blended in.
QColor onGround(const QColor& colour, const QColor& ground) {
    const double a = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * a + ground.redF() * (1 - a),
                            colour.greenF() * a + ground.greenF() * (1 - a),
                            colour.blueF() * a + ground.blueF() * (1 - a));
}

constexpr double smallTextContrast = 4.5;
} // namespace

IndicatorOutlineStyle::IndicatorOutlineStyle(QStyle* base)
    : QProxyStyle(base) {}

void IndicatorOutlineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                          QPainter* painter, const QWidget* widget) const {
    const auto button = isIndicator(element)
                            ? rimmed(qstyleoption_cast<const QStyleOptionButton*>(option), baseStyle())
                            : std::nullopt;
    QProxyStyle::drawPrimitive(element, button ? &*button : option, painter, widget);
    // Fusion's dot is the text colour darkened and made translucent; on a dark field it is faint.
    if (element == PE_IndicatorRadioButton && (option->state & State_On) &&
        isDarkFusion(option, baseStyle())) {
        const QRectF box = QRectF(option->rect);
        const qreal radius = std::min(box.width(), box.height()) * 0.2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option->palette.color(QPalette::Text));
        painter->drawEllipse(box.center(), radius, radius);
        painter->restore();
    }
}

void IndicatorOutlineStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const {
    if (control == CC_ComboBox) {
        const auto combo = rimmed(qstyleoption_cast<const QStyleOptionComboBox*>(option), baseStyle());
        QProxyStyle::drawComplexControl(control, combo ? &*combo : option, painter, widget);
        return;
    }
    const auto slider = control == CC_Slider
                            ? rimmed(qstyleoption_cast<const QStyleOptionSlider*>(option), baseStyle())
                            : std::nullopt;
    QProxyStyle::drawComplexControl(control, slider ? &*slider : option, painter, widget);
}

// Moves the placeholder colour towards the text colour until it reads as small text must.
void IndicatorOutlineStyle::polish(QPalette& palette) {
    QProxyStyle::polish(palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor ground = palette.color(group, QPalette::Window);
        const QColor text = palette.color(group, QPalette::WindowText);
        const QColor start = onGround(palette.color(group, QPalette::PlaceholderText), ground);
        QColor caption = start;
        for (double part = 0.05; Look::contrast(caption, ground) < smallTextContrast && part <= 1;
             part += 0.05)
            caption = onGround(Look::withAlpha(text, part), start);
        palette.setColor(group, QPalette::PlaceholderText, caption);
    }
}
