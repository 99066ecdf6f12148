#include "SettingsStepsFixture.h"
#include "common/DarkPalette.h"
#include "common/NowText.h"
#include "common/TextContrast.h"
#include "onboarding/OnboardingClockView.h"
#include "prefs/clock/ClockPreviewText.h"
#include "settings/ClockFormatting.h"
#include "ui/ClockFormatMenu.h"
#include "ui/ColorWell.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"
#include "ui/SymbolIcon.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>

TEST_F(SettingsSteps, ClockSwitchedOffOrWithoutAFormatShowsThePlaceholderAndOnlyTheSwitchWorks) {
    const struct {
        bool enabled;
        ClockFormat format;
        bool sampleShown;
    } cases[] = {{false, ClockFormat::timeShort, false},
                 {true, ClockFormat::off, false},
                 {true, ClockFormat::timeShort, true}};
    for (const auto& c : cases) {
        model().clockEnabled = c.enabled;
        model().clockFormat = c.format;
        auto view = show<OnboardingClockView>();
        EXPECT_EQ(view->sample->clock().has_value(), c.sampleShown) << c.enabled << int(c.format);
        EXPECT_TRUE(view->enableClock->isEnabled());
        for (QWidget* control :
             {static_cast<QWidget*>(view->formatMenu), static_cast<QWidget*>(view->fontMenu),
              static_cast<QWidget*>(view->textColorWell), static_cast<QWidget*>(view->glowColorWell)})
            EXPECT_EQ(control->isEnabled(), c.enabled) << control->accessibleName().toStdString();
    }
}

TEST_F(SettingsSteps, ClockChoicesGoToTheViewModelAndTheSampleFollows) {
    auto view = show<OnboardingClockView>();
    view->enableClock->click();
    EXPECT_TRUE(model().clockEnabled);
    const NowText now(ClockFormat::weekdayTime);
    emit view->formatMenu->formatChosen(ClockFormat::weekdayTime);
    EXPECT_EQ(model().clockFormat, ClockFormat::weekdayTime);
    EXPECT_TRUE(now.shownIn(view->sample->clock()->text));
    emit view->textColorWell->colorPicked(QColor(Qt::red));
    emit view->glowColorWell->colorPicked(QColor(Qt::blue));
    EXPECT_EQ(model().clockColor, QColor(Qt::red));
    EXPECT_EQ(view->sample->clock()->outlineColor, QColor(Qt::blue));
    const ClockFontOption mono{QStringLiteral("Monospace")};
    emit view->fontMenu->optionChosen(mono);
    EXPECT_EQ(model().clockFont, mono);
    EXPECT_EQ(view->sample->clock()->fontOption, mono);
    EXPECT_FALSE(FakeDesktop::stored().cursorAdditionShowClock.value_or(false))
        << "stored only at completion";

    ASSERT_TRUE(model().completeOnboarding());
    const Settings s = FakeDesktop::stored();
    EXPECT_EQ(s.cursorAdditionShowClock, true);
    EXPECT_EQ(s.clockFormatEnum, "weekdayTime");
    EXPECT_EQ(s.clockFontOptionRaw, "Monospace");
}

// The colour setup stores unless one is picked is what the items beside the pointer draw for none, not the
// theme's text colour: white in a dark theme, which would vanish in the white outline.
TEST_F(SettingsSteps, AClockSwitchedOnInADarkThemeIsStoredBlackInItsWhiteOutline) {
    const ScopedDarkPalette dark;
    auto view = show<OnboardingClockView>();
    view->enableClock->click();
    EXPECT_EQ(view->textColorWell->color(), QColor(Qt::black));
    ASSERT_TRUE(model().completeOnboarding());
    const Settings s = FakeDesktop::stored();
    ASSERT_TRUE(s.clockColor && s.clockGlowColor);
    EXPECT_EQ(s.clockColor->color(), QColor(Qt::black));
    EXPECT_EQ(s.clockGlowColor->color(), QColor(Qt::white));
}

TEST_F(SettingsSteps, ClockSampleTakesTheLoadedSizeAndOutline) {
    model().clockEnabled = true;
    for (const auto& [size, points] : {std::pair{1.0, 40.0}, {0.4, 16.0}, {1.6, 64.0}}) {
        model().clockSize = size;
        model().useLegacyGlowBorder = size > 1;
        auto view = show<OnboardingClockView>();
        EXPECT_DOUBLE_EQ(view->sample->clock()->fontSize, points);
        EXPECT_EQ(view->sample->clock()->outline,
                  size > 1 ? ClockPreviewText::Outline::legacyGlow : ClockPreviewText::Outline::pointerStyle);
    }
    model().clockFormat = ClockFormat::timeDateLong;
    auto wide = show<OnboardingClockView>();
    EXPECT_EQ(wide->formatMenu->format(), ClockFormat::timeDateLong) << "kept though no entry offers it";
}

// The card is sky blue in every theme, so "Clock disabled" must not take the theme's grey: a dark theme's is
// light and vanishes on the blue. The caption's strongest pixel is measured against the card beside it.
TEST_F(SettingsSteps, ClockDisabledReadsWellOnTheCardInBothThemes) {
    for (const bool darkTheme : {false, true}) {
        std::optional<ScopedDarkPalette> dark;
        if (darkTheme) dark.emplace();
        auto view = show<OnboardingClockView>();
        ASSERT_FALSE(view->sample->clock());
        const QImage card = view->sample->grab().toImage();
        const QColor ground = card.pixelColor(8, card.height() / 2);
        double strongest = 0;
        // The caption stands centred in the lower half; the symbol above it is drawn fainter.
        for (int y = card.height() / 2 + 8; y < card.height() - 3; ++y)
            for (int x = card.width() / 4; x < card.width() * 3 / 4; ++x)
                strongest = std::max(strongest, textContrast(card.pixelColor(x, y), ground));
        EXPECT_GE(strongest, 4.5) << (darkTheme ? "dark" : "light") << " theme";
    }
}

// The clock symbol above "Clock disabled" is drawn whole: its ring stays inside the symbol's square, so no
// pixel on the square's edge is more than half covered (a ring cut by the square leaves solid ink there).
TEST(ClockPlaceholderSymbol, TheRingIsNotCutAtTheEdgesOfItsSquare) {
    for (const int side : {24, 32, 37, 48, 96}) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            SymbolIcon::draw(painter, SymbolIcon::Symbol::clock, QRectF(0, 0, side, side), Qt::black);
        }
        int strongest = 0;
        for (int i = 0; i < side; ++i)
            for (const QPoint edge : {QPoint(i, 0), QPoint(i, side - 1), QPoint(0, i), QPoint(side - 1, i)})
                strongest = std::max(strongest, qAlpha(image.pixel(edge)));
        EXPECT_LE(strongest, 128) << side << " pixels";
    }
}
