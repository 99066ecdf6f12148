#pragma once

#include <QSlider>

// A horizontal slider over a range of real numbers, fine enough to feel continuous. The arrow keys move it
// by a hundredth of the range, Page Up and Page Down by a tenth.
class ContinuousSlider : public QSlider {
    Q_OBJECT
public:
    ContinuousSlider(double minimum, double maximum, QWidget* parent = nullptr);

    double number() const;
    // Shows the number, within the range; says nothing.
    void setNumber(double value);
    // The arrow keys move it by at least this much, so a slider whose numbers snap to a grid of that
    // step still moves one grid step a press.
    void setKeyStep(double step);

signals:
    // The user moved the slider to this number.
    void numberChanged(double value);

private:
    static constexpr int steps = 1000;
    double minimum;
    double maximum;
};
