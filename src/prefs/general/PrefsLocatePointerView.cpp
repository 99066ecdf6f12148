/*
 * Lays out one line, a bold label, the centre-pointer recorder and a help button, with a divider
 * below it. The recorder comes from QMKeyboardShortcutView and does its own loading and saving, so
 * this class keeps no settings.
 */
#include "prefs/general/PrefsLocatePointerView.h"

#include "prefs/general/PrefsGeneralView.h"
#include "prefs/general/QMKeyboardShortcutView.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/Divider.h"
#include "ui/HelpButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

const QString PrefsLocatePointerView::label = QStringLiteral("Center Pointer on Main Display");

PrefsLocatePointerView::PrefsLocatePointerView(QWidget* parent)
    : QWidget(parent)
    , control(QMKeyboardShortcutView::make(KeyboardShortcutID::centerPointer, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(50, 20, 50, 0);
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, this);
    QFont headline = text->font();
    headline.setBold(true);
    text->setFont(headline);
    // Ties the label to the recorder, which assistive tools can use to name it.
    text->setBuddy(control);
    control->setFixedSize(150, 24);
    auto* help = new HelpButton(PrefsGeneralView::shortcutHelpText, this);
    help->setEnabled(false);
    row->addWidget(text);
    row->addStretch();
    row->addWidget(control);
    row->addWidget(help);
    column->addLayout(row);
    column->addWidget(new Divider(Qt::Horizontal, this));
    // Takes the spare height, keeping the line at the top.
    column->addStretch();
}
