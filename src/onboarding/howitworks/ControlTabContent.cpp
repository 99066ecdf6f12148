/*
 * Builds a fixed page once, in the constructor: an introduction above three command cards in a
 * two-column grid. The page keeps no state of its own afterwards; the cards handle their hovering
 * themselves, and Qt's parent ownership deletes the widgets with the page.
 */
#include "onboarding/howitworks/ControlTabContent.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/howitworks/ControlFeatureCard.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {
constexpr double iconSize = 24;
// The cards keep a little room around them to rise into; the grid's gaps are 12 points with it.
constexpr int cardGap = 12 - 2 * 4;
} // namespace

ControlTabContent::ControlTabContent(QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QStringLiteral("Control"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLabel* text = makeDemonstrationText(
        QStringLiteral(
            "We've added keyboard shortcuts for the functions below to make working with Quillmere fast "
            "and powerful. You can review and update the keyboard shortcuts in just a few steps, or at "
            "any time later in Settings."),
        16, this);
    column->addWidget(text);
    // The colour is passed as a function, which the card calls with its palette while painting, so
    // the tint follows a palette change.
    cards[0] = new ControlFeatureCard(
        SymbolIcon::Symbol::eyeSlash, QStringLiteral("Show or Hide All Items"),
        QStringLiteral(
            "Quickly toggle the visibility of anything Quillmere may place by your mouse pointer."),
        &Look::blue, false, iconSize, this);
    cards[1] = new ControlFeatureCard(
        SymbolIcon::Symbol::windshieldFrontAndWiper, QStringLiteral("Wipe Away Icons"),
        QStringLiteral("Clears away any app icons currently visible by your mouse pointer."), &Look::orange,
        false, iconSize, this);
    // The true makes this card draw the pointer icon, so its symbol and iconSize are not used in
    // painting.
    cards[2] = new ControlFeatureCard(
        SymbolIcon::Symbol::appFill, QStringLiteral("Center Pointer"),
        QStringLiteral("Instantly puts your mouse pointer in the center of the current screen."),
        &Look::green, true, iconSize, this);
    auto* grid = new QGridLayout;
    // The cards' own room of 4 points completes the side margin: 16 + 4 puts their resting edge 20
    // points in.
    grid->setContentsMargins(20 - 4, 0, 20 - 4, 0);
    grid->setHorizontalSpacing(cardGap);
    grid->setVerticalSpacing(cardGap);
    // Equal stretch shares the spare width evenly; the third card stays in the left column at the
    // width of the one above it.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(cards[0], 0, 0);
    grid->addWidget(cards[1], 0, 1);
    grid->addWidget(cards[2], 1, 0);
    column->addLayout(grid);
    // Takes the spare height, which would otherwise be spread over the text and the cards.
    column->addStretch(1);
}
