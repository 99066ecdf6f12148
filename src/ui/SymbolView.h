#pragma once

#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QWidget>

// One drawn symbol in a colour of the palette it has at the moment (so it follows a theme change), at an
// opacity, in a fixed square.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(SymbolIcon::Symbol symbol, Look::PaletteColour colour, int side, QWidget* parent = nullptr);

    void setSymbol(SymbolIcon::Symbol symbol, Look::PaletteColour colour);
    void setOpacity(qreal opacity);
    SymbolIcon::Symbol shownSymbol() const { return symbol; }
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolIcon::Symbol symbol;
    Look::PaletteColour paletteColour;
    qreal opacity = 1;
};
