#pragma once

#include "ui/SymbolIcon.h"

#include <QToolButton>

// A small flat button that is only a symbol, drawn in the secondary colour of the palette it has at the
// moment (so it follows a theme change); lit up under the pointer. It takes no keyboard focus unless a
// subclass gives it one (what it does can mostly be done from the keyboard elsewhere); with the focus it
// has a ring in the accent colour.
class SymbolButton : public QToolButton {
    Q_OBJECT
public:
    SymbolButton(SymbolIcon::Symbol symbol, int side, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolIcon::Symbol symbol;
    int side;
};
