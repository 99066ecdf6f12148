#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The panes of the settings window, installed by the parts of the program that build them. A pane
// without a factory shows a plain placeholder. A pane lays itself out within the window's width (484 on
// General, 584 on the others); a taller one makes the window taller, up to its limit, and then scrolls.
class PrefsPaneFactories {
public:
    using Factory = std::function<QWidget*()>;

    static void install(const QString& panelID, Factory factory);
    // A new pane for the identifier, or a placeholder titled as the toolbar titles it.
    static QWidget* make(const QString& panelID, const QString& title);
};
