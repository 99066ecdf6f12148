/*
 * Lays out the welcome page from top to bottom: logo, greeting and a help note whose middle piece
 * is a link. Its content is fixed at construction; the only later action is a click on the link,
 * which asks the view model to open the support page.
 */
#include "onboarding/OnboardingIntroView.h"

#include "onboarding/OnboardingViewModel.h"
#include "ui/LinkButton.h"
#include "ui/LogoPainter.h"
#include "ui/Look.h"
#include "ui/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int logoHeight = 96;
constexpr int noteSize = 14;
} // namespace

OnboardingIntroView::OnboardingIntroView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , logo(new QLabel(this))
    , greeting(new QLabel(QStringLiteral("Welcome!"), this))
    , helpNote(new QWidget(this))
    , supportLink(new LinkButton(QStringLiteral("help and support center"), helpNote)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    // The pixmap is made for the screen's pixel ratio at construction, so that it stays sharp on a
    // scaled display.
    logo->setPixmap(LogoPainter::pixmap(logoHeight, devicePixelRatioF()));
    logo->setAlignment(Qt::AlignHCenter);
    logo->setAccessibleName(QStringLiteral("Quillmere"));
    column->addWidget(logo);
    column->addSpacing(24);
    greeting->setFont(Look::relative(this, 34, QFont::Bold));
    greeting->setAlignment(Qt::AlignHCenter);
    greeting->setAccessibleName(greeting->text());
    column->addWidget(greeting);
    column->addStretch(1);
    // With one stretch above and two below, the greeting sits higher than the middle: of 300 spare
    // points, 100 go above the logo and 200 below the greeting.
    column->addStretch(1);

    // One sentence of three pieces, the link in the middle, with no room between them.
    auto* note = new QHBoxLayout(helpNote);
    note->setContentsMargins(0, 0, 0, 0);
    // This gap separates the symbol from the sentence; the pieces of the sentence sit in a layout
    // of their own with no spacing.
    note->setSpacing(8);
    note->addStretch(1);
    note->addWidget(new SymbolView(SymbolIcon::Symbol::infoCircle, &Look::secondary, noteSize, helpNote));
    auto* sentence = new QHBoxLayout;
    sentence->setSpacing(0);
    auto* before = new QLabel(QStringLiteral("Need help getting started? Visit our "), helpNote);
    auto* after = new QLabel(QStringLiteral("."), helpNote);
    QFont link = Look::sized(this, noteSize);
    link.setUnderline(true);
    supportLink->setFont(link);
    supportLink->setAccessibleName(supportLink->text());
    for (QLabel* piece : {before, after}) {
        piece->setFont(Look::sized(this, noteSize));
        piece->setAccessibleName(piece->text());
    }
    sentence->addWidget(before);
    sentence->addWidget(supportLink);
    sentence->addWidget(after);
    note->addLayout(sentence);
    note->addStretch(1);
    connect(supportLink, &QPushButton::clicked, this, [&viewModel] { viewModel.openSupportPage(); });
    // Checked once, here. A hidden note takes no room in the column, but the 60 points below it
    // remain.
    helpNote->setVisible(viewModel.hasSupportPage());
    column->addWidget(helpNote);
    column->addSpacing(60);
}
