#include "ui/HelpButton.h"

HelpButton::HelpButton(const QString& toolTip, QWidget* parent)
    : SymbolButton(SymbolIcon::Symbol::questionmarkCircle, 16, parent) {
    setToolTip(toolTip);
    setAccessibleName(QStringLiteral("Help"));
    setAccessibleDescription(toolTip);
}
