#pragma once

#include "prefs/PrefsPanel.h"
#include "settings/Settings.h"

#include <QHash>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class PrefsPane;
class PrefsToolbarView;
class QLabel;
class QScrollArea;
class QStackedWidget;

// The content of the settings window: the toolbar, the panes and a footer with the version and the
// feedback and update buttons. It hosts every pane through PrefsPane. While it is on screen every global
// shortcut is paused; when it goes away they are resumed and, when a setting changed meanwhile, one
// summary event is recorded.
class PrefsVC : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> sendFeedback;
        std::function<void()> checkForUpdates;
    };

    explicit PrefsVC(Actions actions, QWidget* parent = nullptr);

    // The pane shown on each appearance; set by the opener before the window is shown.
    std::optional<QString> startupPanelID;

    std::optional<QString> selectedPanelID() const;
    // Shows the pane; false, with the current pane kept, when no pane has that identifier.
    bool selectPanel(const QString& panelID);
    // Shows the pane, takes its width (once) and reports it, as a press on its toolbar button does.
    bool showPanel(const QString& panelID);
    // The window takes the pane's width around its first recorded centre, and the height the pane needs
    // (within the window's limits); animated on the shared time scale when asked.
    void resizeWindowForPanel(const QString& panelID, bool animated);
    void reportPrefTabView(const QString& panelID);
    void reportSettingsSnapshot(const Settings& settings);
    QString fullVersionText() const;
    void versionLabelClicked();
    void sendFeedbackAction();
    void checkForUpdatesAction();

    QStringList panelIDs() const;
    // The pane with that identifier; null when the window has none.
    PrefsPane* pane(const QString& panelID) const { return made.value(panelID); }
    PrefsToolbarView* toolbar() const { return toolbarHVC; }
    QLabel* versionLabel() const { return versionTextField; }

    static constexpr int minimumHeight = 560, maximumWidth = 800, maximumHeight = 770;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    PrefsPane* currentPane() const;
    int heightForPanel(QWidget* window) const;
    void moveWindowTo(const QRect& frame);
    QWidget* makeFooter();

    Actions actions;
    QList<PrefsPanel> panels;
    QHash<QString, PrefsPane*> made;
    PrefsToolbarView* toolbarHVC = nullptr;
    QStackedWidget* tabVC = nullptr;
    QScrollArea* scroller = nullptr;
    QLabel* versionTextField = nullptr;
    QVariantAnimation resize;
    std::optional<int> windowCenterX;
    std::optional<Settings> settingsAtOpen;
    bool toolbarShown = false;
};
