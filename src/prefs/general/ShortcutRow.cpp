/*
 * Puts a label and a recorder on one line and the refusal warning beneath. The recorder handles
 * the stored shortcut and the warning reports on its hot key; the row only joins them and gives
 * both out for grouping with other rows.
 */
#include "prefs/general/ShortcutRow.h"

#include "prefs/general/GeneralKeyboardShortcutView.h"
#include "prefs/general/ShortcutRefusalWarning.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/ReadingOrder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The header declares control before warning, and members are initialised in that order. Swapped,
// the warning would receive a pointer not yet set.
ShortcutRow::ShortcutRow(const QString& label, KeyboardShortcutID shortcutID, QWidget* parent)
    : QWidget(parent)
    , control(GeneralKeyboardShortcutView::make(shortcutID, this))
    , warning(new ShortcutRefusalWarning(shortcutID, control, this)) {
    setAccessibleName(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    column->addWidget(warning);
    auto* text = new QLabel(label, this);
    text->setFixedHeight(24);
    text->setBuddy(control);
    control->setFixedSize(150, 24);
    row->addWidget(text);
    row->addStretch();
    row->addWidget(control);
    ReadingOrder::followLayout(this);
}
