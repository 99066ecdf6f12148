/*
 * Supplies Qt's accessibility layer with an interface for the recording control through a factory
 * that installFactory() registers. Texts are read from the control at each query, so nothing is
 * cached here. The one action offered moves the keyboard focus.
 */
#include "shortcuts/KeyboardShortcutViewAccessible.h"

#include "shortcuts/KeyboardShortcutView.h"

namespace {
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // Null leaves other classes to other factories; the cast below relies on this name match.
    if (className != QLatin1String("KeyboardShortcutView")) return nullptr;
    return new KeyboardShortcutViewAccessible(static_cast<KeyboardShortcutView*>(object));
}
} // namespace

KeyboardShortcutViewAccessible::KeyboardShortcutViewAccessible(KeyboardShortcutView* view)
    : QAccessibleWidget(view, QAccessible::Button) {}

void KeyboardShortcutViewAccessible::installFactory() {
    // The static's initializer runs once, so later calls register nothing.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

KeyboardShortcutView* KeyboardShortcutViewAccessible::view() const {
    return static_cast<KeyboardShortcutView*>(widget());
}

QString KeyboardShortcutViewAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
    case QAccessible::Value:
        return view()->spokenText();
    case QAccessible::Description:
        return view()->accessibleDescription();
    case QAccessible::Help:
        // With a notice set, Help is empty and the notice is left to Description.
        return view()->notice().isEmpty() ? view()->accessibleDescription() : QString();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QStringList KeyboardShortcutViewAccessible::actionNames() const {
    return {pressAction()};
}

void KeyboardShortcutViewAccessible::doAction(const QString& actionName) {
    // Other action names, and a disabled control, are ignored.
    if (actionName == pressAction() && view()->isEnabled()) view()->setFocus(Qt::OtherFocusReason);
}
