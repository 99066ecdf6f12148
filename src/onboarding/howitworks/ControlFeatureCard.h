#pragma once

#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QVariantAnimation>
#include <QWidget>

// One command of the Control tab: its icon, title and a short description on a rounded card that rises
// a little while the pointer is over it.
class ControlFeatureCard : public QWidget {
    Q_OBJECT
public:
    ControlFeatureCard(SymbolIcon::Symbol icon, const QString& title, const QString& description,
                       Look::PaletteColour iconColor, bool useCustomIcon, double iconSize,
                       QWidget* parent = nullptr);

    bool isHovered() const { return hovered; }
    // 0 at rest, 1 fully raised.
    double hoverProgress() const { return hover.currentValue().toDouble(); }
    QVariantAnimation& hoverAnimation() { return hover; }
    // The look at the moment: the fill's and the frame's opacity and the scale.
    double fillOpacity() const;
    double strokeOpacity() const;
    double scale() const;
    bool drawsCustomIcon() const { return useCustomIcon; }
    QColor iconColour() const { return iconColor(palette()); }
    // The description as drawn: wrapped, and cut after its third line.
    int descriptionLines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool now);
    QFont titleFont() const;
    QFont descriptionFont() const;
    double descriptionHeight(double width) const;

    SymbolIcon::Symbol icon;
    QString title;
    QString description;
    Look::PaletteColour iconColor;
    bool useCustomIcon;
    double iconSize;
    bool hovered = false;
    QVariantAnimation hover;
};
