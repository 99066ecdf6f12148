#include "ui/FrameAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
constexpr char frameProperty[] = "quillmereAccessibleFrame";
} // namespace

void FrameAccessibility::tellAsFrame(QWidget* window) {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(frameProperty, true);
    // An interface Qt made before, when the window was named say, is made again by the factory.
    QAccessibleInterface* made =
        QAccessible::isActive() ? QAccessible::queryAccessibleInterface(window) : nullptr;
    if (made && made->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessibleInterface* FrameAccessibility::makeInterface(const QString& className, QObject* object) {
    // Asked by Qt for each class the object derives from; a plain widget's own class comes last.
    if (className != QLatin1String("QWidget") || !object->property(frameProperty).toBool()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}
