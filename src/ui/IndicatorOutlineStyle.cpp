#include "ui/IndicatorOutlineStyle.h"

#include "ui/Look.h"

#include <QStyleOption>

namespace {
// Fusion rims a box in the window colour made darker by 140 % and lighter by 110 % (a radio button a
// little darker still).
constexpr int fusionDarker = 140, fusionLighter = 110;

bool isIndicator(QStyle::PrimitiveElement element) {
    return element == QStyle::PE_IndicatorCheckBox || element == QStyle::PE_IndicatorRadioButton;
}
} // namespace

IndicatorOutlineStyle::IndicatorOutlineStyle(QStyle* base)
    : QProxyStyle(base) {}

void IndicatorOutlineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                          QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!isIndicator(element) || !button || !Look::isDark(button->palette) ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The window colour that Fusion's rim formula turns into the palette's grey; Fusion takes nothing
    // else from it for these two.
    QStyleOptionButton rimmed(*button);
    rimmed.palette.setColor(QPalette::Window,
                            Look::gray(button->palette).lighter(fusionDarker).darker(fusionLighter));
    QProxyStyle::drawPrimitive(element, &rimmed, painter, widget);
}
