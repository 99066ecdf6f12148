#include "ui/HelpButton.h"

#include <QKeyEvent>
#include <QWhatsThis>

HelpButton::HelpButton(const QString& toolTip, QWidget* parent)
    : SymbolButton(SymbolIcon::Symbol::questionmarkCircle, 16, parent) {
    setToolTip(toolTip);
    setAccessibleName(QStringLiteral("Help"));
    setAccessibleDescription(toolTip);
    // Its text can be read from the keyboard too, so Tab stops here.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &HelpButton::clicked, this, &HelpButton::showHelp);
}

void HelpButton::keyPressEvent(QKeyEvent* event) {
    // A button takes Space by itself; Return and Enter show the help the same way.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        showHelp();
        return;
    }
    SymbolButton::keyPressEvent(event);
}

// Under the button, until the next click or key: a tool tip would go as soon as the pointer left the
// widget under it, which the tip itself can cause by appearing under the pointer.
void HelpButton::showHelp() {
    QWhatsThis::showText(mapToGlobal(QPoint(width() / 2, height())), toolTip(), this);
}
