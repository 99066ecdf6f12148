#include "ui/IndicatorOutlineStyle.h"

#include "common/DarkPalette.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {
enum class StyledControl { checkBox, radioButton, slider, comboBox };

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
    if (control == StyledControl::comboBox) {
        QStyleOptionComboBox option;
        option.rect = QRect(2, 2, 56, 16);
        option.palette = palette;
        option.state = QStyle::State_Enabled;
        option.subControls = QStyle::SC_All;
        style.drawComplexControl(QStyle::CC_ComboBox, &option, &painter);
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

// A combo box's edge stands out from a dark window, as the indicators' rims do; light palettes are left
// as Fusion draws them.
TEST(IndicatorOutlineStyle, ACombosEdgeStandsOutInADarkFusionPalette) {
    const QPalette dark = adwaitaDarkPalette();
    const QPalette light = std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette();
    const std::unique_ptr<QStyle> plain(QStyleFactory::create("Fusion"));
    const IndicatorOutlineStyle style(QStyleFactory::create("Fusion"));
    const QColor edge = styledControl(style, StyledControl::comboBox, dark).pixelColor(30, 2);
    EXPECT_GE(std::abs(qGray(edge.rgb()) - qGray(dark.color(QPalette::Window).rgb())), 60)
        << edge.name().toStdString();
    EXPECT_EQ(styledControl(style, StyledControl::comboBox, light),
              styledControl(*plain, StyledControl::comboBox, light));
}

// A chosen radio button's dot reads on a dark field: drawn in the text colour, not a faint grey.
TEST(IndicatorOutlineStyle, TheChosenDotIsInTheTextColourInADarkPalette) {
    const QPalette dark = adwaitaDarkPalette();
    const IndicatorOutlineStyle style(QStyleFactory::create("Fusion"));
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(dark.color(QPalette::Window));
    QPainter painter(&image);
    QStyleOptionButton option;
    option.rect = QRect(2, 2, 16, 16);
    option.palette = dark;
    option.state = QStyle::State_Enabled | QStyle::State_On;
    style.drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(option.rect.center()), dark.color(QPalette::Text));
}

// Captions and placeholders get at least 4.5:1 against the window, in Adwaita's dark palette (where the
// toolkit's half-transparent text gives about 4:1) and in Fusion's light one.
TEST(IndicatorOutlineStyle, CaptionsReadAsSmallTextMust) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    IndicatorOutlineStyle style(QStyleFactory::create("Fusion"));
    for (QPalette palette : {adwaitaDarkPalette(), style.standardPalette()}) {
        const QColor before = palette.color(QPalette::PlaceholderText);
        style.polish(palette);
        const QColor caption = palette.color(QPalette::PlaceholderText);
        const double a = luminance(caption), b = luminance(palette.color(QPalette::Window));
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
            << before.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(caption.alpha(), 255);
    }
}
