#pragma once

#include <QString>
#include <functional>

class PrefsPane;
struct PrefsPanel;

// Which class makes each pane of the settings window. A pane is added with one line where the settings
// window is installed (SettingsWindowController::install); a pane without a factory shows a placeholder.
class PrefsPaneFactories {
public:
    using Factory = std::function<PrefsPane*()>;

    static void install(const QString& panelID, Factory factory);
    // A new pane for the panel, or a placeholder titled as the toolbar titles it; either knows its panel.
    static PrefsPane* make(const PrefsPanel& panel);
};
