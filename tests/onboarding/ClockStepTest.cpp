#include "SettingsStepsFixture.h"
#include "common/NowText.h"
#include "onboarding/OnboardingClockView.h"
#include "prefs/clock/ClockPreviewText.h"
#include "settings/ClockFormatting.h"
#include "ui/ClockFormatMenu.h"
#include "ui/ColorWell.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"

#include <QCheckBox>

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
