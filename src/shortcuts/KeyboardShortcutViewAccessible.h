#pragma once

#include <QAccessibleWidget>

class KeyboardShortcutView;

// How screen readers see the recording control: a button named by the shortcut in words, whose press
// gives it the keyboard focus.
class KeyboardShortcutViewAccessible : public QAccessibleWidget {
public:
    explicit KeyboardShortcutViewAccessible(KeyboardShortcutView* view);
    // Registers the interface for every control; safe to call again.
    static void installFactory();

    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    KeyboardShortcutView* view() const;
};
