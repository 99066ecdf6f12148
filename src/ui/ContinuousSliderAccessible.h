#pragma once

#include <QAccessibleWidget>

class ContinuousSlider;

// How screen readers see a continuous slider: its value, minimum and maximum in the units the text beside
// it shows (40 for "40%"), not the slider's internal steps.
class ContinuousSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ContinuousSliderAccessible(ContinuousSlider* slider);
    // Registers the interface for every continuous slider; safe to call again.
    static void installFactory();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ContinuousSlider* slider() const;
};
