#pragma once

#include <QList>
#include <QWidget>

struct PrefsPanel;
class ToolbarItemView;

// The row of pane buttons across the top of the settings window, with a divider under it. Pressing a
// button marks it alone as selected and asks for its pane; the window shows it.
class PrefsToolbarView : public QWidget {
    Q_OBJECT
public:
    PrefsToolbarView(const QList<PrefsPanel>& panels, QWidget* parent = nullptr);

    QList<ToolbarItemView*> toolbarItems() const { return items; }
    ToolbarItemView* selectedItem() const { return selected; }
    // Marks the button of the pane the window starts on and asks for that pane; without one the first
    // button becomes the selected item, unmarked, and nothing is asked.
    void selectStartupItem(const std::optional<QString>& startupPanelID);
    void itemTapped(ToolbarItemView* item);

    static constexpr int topMargin = 30;

signals:
    // A pane's button was pressed (or marked at startup): the window shows that pane.
    void itemSelected(const QString& panelID);

private:
    ToolbarItemView* findToolbarItem(const QString& identifier) const;

    QList<ToolbarItemView*> items;
    QList<QString> identifiers;
    ToolbarItemView* selected = nullptr;
};
