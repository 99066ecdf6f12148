#include "ui/IndicatorOutlineStyle.h"

#include "common/DarkPalette.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
// An unticked box or unchosen radio button as the style draws it on the window's colour.
QImage indicator(const QStyle& style, QStyle::PrimitiveElement element, const QPalette& palette) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.color(QPalette::Window));
    QStyleOptionButton option;
    option.rect = QRect(2, 2, 16, 16);
    option.palette = palette;
    option.state = QStyle::State_Enabled | QStyle::State_Off;
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter);
    return image;
}

int strongestContrast(const QImage& image, const QColor& ground) {
    int strongest = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - qGray(ground.rgb())));
    return strongest;
}
} // namespace

// In a dark palette Fusion's rim is as dark as the fill; the style rims the indicators in the palette's
// grey there, and leaves light palettes and other styles exactly as their style draws them.
TEST(IndicatorOutlineStyle, RimsUntickedIndicatorsOnlyInADarkFusionPalette) {
    const QPalette dark = adwaitaDarkPalette();
    const QPalette light = QStyleFactory::create("Fusion")->standardPalette();
    const struct {
        const char* base;
        bool darkPalette;
        bool rimmed;
    } cases[] = {{"Fusion", true, true}, {"Fusion", false, false}, {"Windows", true, false}};
    for (const auto& c : cases) {
        const QPalette& palette = c.darkPalette ? dark : light;
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(c.base));
        const IndicatorOutlineStyle style(QStyleFactory::create(c.base));
        for (const auto element : {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
            const QImage drawn = indicator(style, element, palette);
            if (c.rimmed)
                EXPECT_GE(strongestContrast(drawn, palette.color(QPalette::Window)), 60) << int(element);
            else
                EXPECT_EQ(drawn, indicator(*plain, element, palette)) << c.base << " " << int(element);
        }
    }
}
