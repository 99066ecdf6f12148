#pragma once

#include <QList>
#include <QWidget>

class PrefsVC;
class ToolbarItemView;

// The row of pane buttons across the top of the settings window, with a divider under it. Pressing a
// button marks it alone as selected, shows its pane, resizes the window and reports the pane.
class PrefsToolbarView : public QWidget {
    Q_OBJECT
public:
    PrefsToolbarView(PrefsVC* prefsVC, bool timerFeature, QWidget* parent = nullptr);

    QList<ToolbarItemView*> toolbarItems() const { return items; }
    ToolbarItemView* selectedItem() const { return selected; }
    // Marks the startup pane's button and shows that pane; without one the first button becomes the
    // selected item, unmarked and without a pane change.
    void selectStartupItem();
    void itemTapped(ToolbarItemView* item);

private:
    void selectItem(const QString& identifier);
    ToolbarItemView* findToolbarItem(const QString& identifier) const;

    PrefsVC* prefsVC;
    QList<ToolbarItemView*> items;
    QList<QString> identifiers;
    ToolbarItemView* selected = nullptr;
};
