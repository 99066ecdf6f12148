/*
 * Gives assistive technology a value interface for the slider, with each reading and change passed
 * to the slider in its shown units. installFactory registers makeSliderInterface with Qt, which
 * calls it when an accessible interface is wanted for an object.
 */
#include "ui/ContinuousSliderAccessible.h"

#include "ui/ContinuousSlider.h"

namespace {
QAccessibleInterface* makeSliderInterface(const QString& className, QObject* object) {
    // Null lets Qt go on to other factories or a base class name.
    if (className != QLatin1String("ContinuousSlider")) return nullptr;
    return new ContinuousSliderAccessible(static_cast<ContinuousSlider*>(object));
}
} // namespace

ContinuousSliderAccessible::ContinuousSliderAccessible(ContinuousSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

void ContinuousSliderAccessible::installFactory() {
    // The static initialiser runs once per process, so later calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(makeSliderInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

ContinuousSlider* ContinuousSliderAccessible::slider() const {
    return static_cast<ContinuousSlider*>(widget());
}

void* ContinuousSliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: with two base classes, the value interface part can lie at another address
    // than this.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ContinuousSliderAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) return QString::number(slider()->shownNumber());
    return QAccessibleWidget::text(kind);
}

QVariant ContinuousSliderAccessible::currentValue() const {
    return slider()->shownNumber();
}

void ContinuousSliderAccessible::setCurrentValue(const QVariant& value) {
    slider()->moveToShownNumber(value.toDouble());
}

QVariant ContinuousSliderAccessible::maximumValue() const {
    return slider()->shownRange().second;
}

QVariant ContinuousSliderAccessible::minimumValue() const {
    return slider()->shownRange().first;
}

QVariant ContinuousSliderAccessible::minimumStepSize() const {
    return slider()->shownKeyStep();
}
