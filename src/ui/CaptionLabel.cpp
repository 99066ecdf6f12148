/*
 * Builds a label at 85% of its font's point size, so a 10-point font becomes 8.5 points.
 */
#include "ui/CaptionLabel.h"

#include <QLabel>

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}
