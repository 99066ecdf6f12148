#include "ui/IndicatorOutlineStyle.h"

#include "common/DarkPalette.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace {
enum class StyledControl { checkBox, radioButton, slider };

// An unticked box, an unchosen radio button or a slider at its start, as the style draws it on the
// window's colour.
QImage styledControl(const QStyle& style, StyledControl control, const QPalette& palette) {
    QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    if (control == StyledControl::slider) {
        QStyleOptionSlider option;
        option.rect = QRect(2, 2, 56, 16);
        option.palette = palette;
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.maximum = 100;
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        style.drawComplexControl(QStyle::CC_Slider, &option, &painter);
        return image;
    }
    QStyleOptionButton option;
    option.rect = QRect(2, 2, 16, 16);
    option.palette = palette;
    option.state = QStyle::State_Enabled | QStyle::State_Off;
    style.drawPrimitive(control == StyledControl::checkBox ? QStyle::PE_IndicatorCheckBox
                                                           : QStyle::PE_IndicatorRadioButton,
                        &option, &painter);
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

// In a dark palette Fusion's rim is as dark as the fill; the style rims indicators and sliders in the
// palette's grey there, and leaves light palettes and other styles exactly as their style draws them.
TEST(IndicatorOutlineStyle, RimsIndicatorsAndSlidersOnlyInADarkFusionPalette) {
    const QPalette dark = adwaitaDarkPalette();
    const QPalette light = std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette();
    const struct {
        const char* base;
        bool darkPalette;
        bool rimmed;
    } cases[] = {{"Fusion", true, true}, {"Fusion", false, false}, {"Windows", true, false}};
    for (const auto& c : cases) {
        const QPalette& palette = c.darkPalette ? dark : light;
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(c.base));
        const IndicatorOutlineStyle style(QStyleFactory::create(c.base));
        for (const auto control :
             {StyledControl::checkBox, StyledControl::radioButton, StyledControl::slider}) {
            const QImage image = styledControl(style, control, palette);
            if (c.rimmed)
                EXPECT_GE(strongestContrast(image, palette.color(QPalette::Window)), 60) << int(control);
            else
                EXPECT_EQ(image, styledControl(*plain, control, palette)) << c.base << " " << int(control);
        }
    }
}
