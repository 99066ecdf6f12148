#pragma once

#include <QAccessibleWidget>

class ToolbarItemView;

// How screen readers see a toolbar button: a push button that is checked while its pane is shown. Qt's
// own interface would call a checkable button a check box and tell nothing of the selection otherwise.
class ToolbarItemViewAccessible : public QAccessibleWidget {
public:
    explicit ToolbarItemViewAccessible(ToolbarItemView* item);
    // Registers the interface for every toolbar button; safe to call again.
    static void installFactory();

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    ToolbarItemView* item() const;
};
