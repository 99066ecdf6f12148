#pragma once

#include <QWidget>

// A one-pixel rule across (horizontal) or down (vertical) its space, in the palette's separator colour.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
