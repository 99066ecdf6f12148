/*
 * Lays out the shortcuts step as a heading and a list of three rows built from one table. The loop
 * creates each row and gathers its recorder and warning, and the two lists are then handed over as
 * groups. The view model only goes to the base class here, as the rows are given shortcut IDs and
 * not the model. In a preview the rows have no recorders or warnings, so both lists stay empty.
 */
#include "onboarding/OnboardingShortcutsView.h"

#include "onboarding/OnboardingShortcutItem.h"
#include "onboarding/OnboardingStepTitle.h"
#include "prefs/general/ShortcutRefusalWarning.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/Divider.h"
#include "ui/SaveErrorLabel.h"

#include <QVBoxLayout>

namespace {
constexpr int dividerPadding = 8;
} // namespace

OnboardingShortcutsView::OnboardingShortcutsView(OnboardingViewModel& viewModel, QWidget* parent,
                                                 bool forPreview)
    : OnboardingStepView(viewModel, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(makeStepTitle(QStringLiteral("Set keyboard shortcuts"), this));
    header->addWidget(makeStepText(
        QStringLiteral(
            "We've made it easy and fast to control Quillmere using your keyboard. Review or edit the "
            "default shortcuts below. You can check and change them later in Settings > General."),
        13, this));
    column->addLayout(header);
    // The heading stays in the outer column, and the list and everything below it go into the
    // layout returned here.
    column = scrollingBody(column);

    // The order of entries is the order on screen and the index into rows, so the two must keep
    // the same length. Values are matched to the fields of Content by position: the last entry
    // writes out the default size 24 just to reach useCustomIcon after it.
    const std::array<OnboardingShortcutItem::Content, 3> contents{{
        {QStringLiteral("Show/Hide Items"),
         QStringLiteral("Show or hide everything Quillmere is currently displaying by your mouse pointer"),
         KeyboardShortcutID::appAdditions, SymbolIcon::Symbol::eyeSlash, Look::blue},
        {QStringLiteral("Wipe App Icons"),
         QStringLiteral("Clear away all Quillmere app icons by your mouse pointer."),
         KeyboardShortcutID::clearIcons, SymbolIcon::Symbol::windshieldFrontAndWiper, Look::orange},
        {QStringLiteral("Center Pointer"),
         QStringLiteral(
             "Places your mouse pointer in the center of your active screen so you can always find it "
             "quickly and easily"),
         KeyboardShortcutID::centerPointer, std::nullopt, Look::green, 24, true},
    }};
    auto* list = new QVBoxLayout;
    list->setContentsMargins(24, 20, 24, 0);
    list->setSpacing(0);
    QList<ShortcutRefusalWarning*> warnings;
    QList<KeyboardShortcutView*> recorders;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Dividers stand between rows only, so three rows get two, each with 8 pixels above and
        // below.
        if (i > 0) {
            list->addSpacing(dividerPadding);
            list->addWidget(new Divider(Qt::Horizontal, this));
            list->addSpacing(dividerPadding);
        }
        rows[i] = new OnboardingShortcutItem(contents[i], forPreview, this);
        list->addWidget(rows[i]);
        // Both pointers are null in a preview, and the lists must not receive null entries.
        if (rows[i]->refusalWarning()) warnings << rows[i]->refusalWarning();
        if (rows[i]->recorder()) recorders << rows[i]->recorder();
    }
    // Both calls work on a whole group, so they wait until the loop has created every row.
    ShortcutRefusalWarning::refreshTogether(warnings);
    KeyboardShortcutView::shareTextSize(recorders);
    column->addLayout(list);
    // One label serves the whole list, placed below the last row.
    column->addWidget(new SaveErrorLabel(this));
    column->addStretch(1);
}
