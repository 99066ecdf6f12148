#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The panes of the settings window, installed by the parts of the program that build them. A pane
// without a factory shows a plain placeholder.
class PrefsPaneFactories {
public:
    using Factory = std::function<QWidget*()>;

    static void install(const QString& panelID, Factory factory);
    // A new pane for the identifier, or a placeholder titled as the toolbar titles it.
    static QWidget* make(const QString& panelID, const QString& title);
};
