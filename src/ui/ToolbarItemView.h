#pragma once

#include "ui/SymbolIcon.h"

#include <QAbstractButton>

// One button of a toolbar of large buttons: a symbol above a title, in the selected colour on a grey
// ground while selected. It acts on release, also when the pointer was dragged off it.
class ToolbarItemView : public QAbstractButton {
    Q_OBJECT
public:
    ToolbarItemView(const QString& title, SymbolIcon::Symbol symbol, QWidget* parent = nullptr);

    bool isSelected() const { return selected; }
    void setSelected(bool value);
    QSize sizeHint() const override;

    static const QColor selectedColor;
    static constexpr qreal sizeScale = 1.25;
    static constexpr qreal iconBaseSize = 34, textBaseSize = 13, itemBaseHeight = 60, iconPadding = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRectF frame() const;
    // Where the symbol is drawn, in this button's coordinates.
    QRectF symbolRect() const;

    SymbolIcon::Symbol symbol;
    bool selected = false;
    bool isPressing = false;
};
