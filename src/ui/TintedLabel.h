#pragma once

#include "ui/Look.h"

#include <QLabel>

// Plain text in one of the colours Look works out from the palette (green, orange, red…), made readable on
// the window, following a change of theme.
class TintedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TintedLabel(Look::PaletteColour tint, QWidget* parent = nullptr);

    void setTint(Look::PaletteColour tint);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTint();
    Look::PaletteColour tint;
};
