#pragma once

#include <QSlider>
#include <utility>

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

    // What a screen reader is told is in the units of the text shown beside the slider: its numbers times
    // this (100 where a fraction shows as a percentage).
    void setShownScale(double scale) { shownScale = scale; }
    // The number in those units: the one last shown while the slider stands where showing it put it, so
    // a reader hears "20" where the text says 20, not the nearest step.
    double shownNumber() const;
    std::pair<double, double> shownRange() const;
    double shownKeyStep() const;
    // A reader moves the slider to a number in those units, as the user would; a number that is not
    // finite leaves it where it is.
    void moveToShownNumber(double number);

signals:
    // The user moved the slider to this number.
    void numberChanged(double value);

private:
    int stepFor(double number) const;

    static constexpr int steps = 1000;
    double minimum;
    double maximum;
    double shownScale = 1;
    double lastShown;
    int lastShownStep = 0;
};
