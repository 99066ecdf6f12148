#include "ui/TintedLabel.h"

#include <QEvent>

TintedLabel::TintedLabel(Look::PaletteColour tint, QWidget* parent)
    : QLabel(parent)
    , tint(tint) {
    setTextFormat(Qt::PlainText);
    applyTint();
}

void TintedLabel::setTint(Look::PaletteColour newTint) {
    tint = newTint;
    applyTint();
}

// Setting the same colour again changes nothing, so this ends after one round.
void TintedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTint();
}

void TintedLabel::applyTint() {
    QPalette shown = palette();
    shown.setColor(QPalette::WindowText, Look::readableOn(tint(shown), shown.color(QPalette::Window)));
    setPalette(shown);
}
