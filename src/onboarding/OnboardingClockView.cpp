/*
 * Shows the clock settings of the view model beside a sample and writes each choice straight back
 * to it. Every control has a handler that stores its new value in the view model and then calls
 * mirror(), which copies the whole clock state back into the controls, greys the rows and redraws
 * the sample. Data therefore runs one way round: control, view model, mirror(), controls. No
 * control is read anywhere except through the value its signal carries.
 */
#include "onboarding/OnboardingClockView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "prefs/clock/ClockPreviewText.h"
#include "settings/ClockFormatting.h"
#include "settings/OverlaySizes.h"
#include "ui/ClockFormatMenu.h"
#include "ui/ColorWell.h"
#include "ui/Divider.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

OnboardingClockView::OnboardingClockView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , enableClock(new QCheckBox(this))
    , sample(new ClockPreviewText(this))
    , formatMenu(new ClockFormatMenu(this))
    , fontMenu(new FontOptionMenu(this))
    , textColorWell(new ColorWell(this))
    , glowColorWell(new ColorWell(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* title = new QVBoxLayout;
    title->setSpacing(8);
    title->addWidget(makeStepTitle(QStringLiteral("Show the time or date"), this));
    title->addWidget(makeStepText(
        QStringLiteral("Whether you're working or chilling in full-screen, it's easy to lose track of time "
                       "because the clock in your panel also disappears. With Quillmere, you can turn on a "
                       "clock to appear right by your mouse pointer so you're always on the ball."),
        12, this));
    column->addLayout(title);
    // From here on, column is the layout that scrollingBody() hands back, so what is added below
    // goes into the scrolling part, while the heading added before stays above it.
    column = scrollingBody(column);

    auto* body = new QVBoxLayout;
    body->setSpacing(12);
    enableClock->setAccessibleName(QStringLiteral("Enable Clock"));
    body->addWidget(
        new FormRow(QStringLiteral("Enable Clock"), enableClock, Qt::AlignVCenter, controlColumnWidth, this));
    body->addWidget(new Divider(Qt::Horizontal, this));
    body->addWidget(sample);
    body->addWidget(new Divider(Qt::Horizontal, this));
    formatMenu->setMinimumWidth(formatMenuWidth);
    fontMenu->setMinimumWidth(fontMenuWidth);
    // Each label serves twice: as the caption of its row and as the accessible name of the control
    // in it.
    const std::pair<QString, QWidget*> settings[] = {{QStringLiteral("Date/Time Format"), formatMenu},
                                                     {QStringLiteral("Font"), fontMenu},
                                                     {QStringLiteral("Text Color"), textColorWell},
                                                     {QStringLiteral("Glow Color"), glowColorWell}};
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    for (const auto& [label, control] : settings) {
        control->setAccessibleName(label);
        // Only these four rows are kept for mirror() to grey. The row of the switch is left out,
        // since a disabled switch could not turn the clock on again.
        settingsRows.append(new FormRow(label, control, Qt::AlignVCenter, controlColumnWidth, this));
        rows->addWidget(settingsRows.last());
    }
    body->addLayout(rows);
    column->addLayout(body);
    column->addStretch(1);

    // The view model has to be written before mirror() runs; in the other order the control would
    // be set back to the old value.
    connect(enableClock, &QCheckBox::toggled, this, [this](bool on) {
        this->viewModel.clockEnabled = on;
        mirror();
    });
    connect(formatMenu, &ClockFormatMenu::formatChosen, this, [this](ClockFormat format) {
        this->viewModel.clockFormat = format;
        mirror();
    });
    connect(fontMenu, &FontOptionMenu::optionChosen, this, [this](const ClockFontOption& option) {
        this->viewModel.clockFont = option;
        mirror();
    });
    connect(textColorWell, &ColorWell::colorPicked, this, [this](const QColor& color) {
        this->viewModel.clockColor = color;
        mirror();
    });
    connect(glowColorWell, &ColorWell::colorPicked, this, [this](const QColor& color) {
        this->viewModel.clockGlowColor = color;
        mirror();
    });
    // Called once by hand because the handlers run only on later changes; it fills the controls
    // with the choices already in the view model.
    mirror();
}

// Every change redraws the step; the sample shows the time of the latest one.
void OnboardingClockView::mirror() {
    {
        // setChecked() emits toggled when the state changes, which would enter the handler above
        // and call mirror() again from within itself.
        const QSignalBlocker quiet(enableClock);
        enableClock->setChecked(viewModel.clockEnabled);
    }
    formatMenu->setFormat(viewModel.clockFormat);
    fontMenu->setOption(viewModel.clockFont);
    textColorWell->setColor(viewModel.clockColor);
    glowColorWell->setColor(viewModel.clockGlowColor);
    // Greyed as disabled controls are: a row's dimming effect inside the step's own fade would paint twice.
    for (FormRow* row : settingsRows)
        row->setEnabled(viewModel.clockEnabled);
    // With the switch on and the format off, the rows stay enabled but the sample is empty, so a
    // format can still be chosen.
    const bool shown = viewModel.clockEnabled && viewModel.clockFormat != ClockFormat::off;
    if (!shown) {
        sample->setClock(std::nullopt);
        return;
    }
    // The font size is the size factor times pointsPerSizeFactor: a factor of 1.5 gives one and a
    // half times that constant.
    sample->setClock(ClockPreviewText::Clock{
        formattedNow(viewModel.clockFormat), viewModel.clockFont, viewModel.clockSize * pointsPerSizeFactor,
        viewModel.clockColor, viewModel.clockGlowColor,
        viewModel.useLegacyGlowBorder ? ClockPreviewText::Outline::legacyGlow
                                      : ClockPreviewText::Outline::pointerStyle});
}
