#include "ui/HelpButton.h"

#include <QKeyEvent>
#include <QToolTip>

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

// Under the button, where the hover tip would be, and kept while the pointer stays on the button.
void HelpButton::showHelp() {
    QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this, rect());
}
