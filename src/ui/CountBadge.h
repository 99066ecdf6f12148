#pragma once

#include <QLabel>

// A number in small medium-weight text in the secondary colour, on a rounded fill of the control
// background: how many items a list holds.
class CountBadge : public QLabel {
    Q_OBJECT
public:
    // sidePadding: room left and right of the number; 2 above and below.
    CountBadge(int sidePadding, QWidget* parent = nullptr);

    void setCount(qsizetype count);

protected:
    void paintEvent(QPaintEvent* event) override;
};
