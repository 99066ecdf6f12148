#pragma once

#include <QWidget>

class ControlFeatureCard;

// Control: the three commands that have keyboard shortcuts, one card each in a grid of two columns.
class ControlTabContent : public QWidget {
    Q_OBJECT
public:
    explicit ControlTabContent(QWidget* parent = nullptr);

    ControlFeatureCard* cards[3];
};
