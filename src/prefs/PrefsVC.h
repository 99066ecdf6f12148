#pragma once

#include "prefs/PrefsPanel.h"
#include "settings/Settings.h"
#include "ui/WindowPlacement.h"

#include <QHash>
#include <QSize>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class PaneStack;
class PrefsPane;
class PrefsToolbarView;
class QLabel;
class QPushButton;
class QScrollArea;

// The content of the settings window: the toolbar, the panes and a footer with the version and the
// feedback, update and help buttons. It hosts every pane through PrefsPane. While it is on screen every
// global shortcut is paused; when it goes away they are resumed and, when a setting changed meanwhile, one
// summary event is recorded.
class PrefsVC : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> sendFeedback;
        std::function<void()> checkForUpdates;
        std::function<void()> showOnboardingWizard;
    };

    explicit PrefsVC(Actions actions, QWidget* parent = nullptr);

    // The pane shown on each appearance; set by the opener before the window is shown.
    std::optional<QString> startupPanelID;

    std::optional<QString> selectedPanelID() const;
    // Shows the pane; false, with the current pane kept, when no pane has that identifier.
    bool selectPanel(const QString& panelID);
    // Shows the pane, takes its width (once) and reports it, as a press on its toolbar button does.
    bool showPanel(const QString& panelID);
    // The window takes the pane's width and the height the pane needs (within the window's limits), kept
    // in place by its WindowPlacement; animated on the shared time scale when asked.
    void resizeWindowForPanel(const QString& panelID, bool animated);
    void reportPrefTabView(const QString& panelID);
    void reportSettingsSnapshot(const Settings& settings);
    QString fullVersionText() const;
    void versionLabelClicked();
    void sendFeedbackAction();
    void checkForUpdatesAction();
    // Opens the support page ("links/supportURL"); its button is there only while the address is usable.
    void helpAndSupportAction();

    QStringList panelIDs() const;
    // The pane with that identifier; null when the window has none.
    PrefsPane* pane(const QString& panelID) const { return made.value(panelID); }
    PrefsToolbarView* toolbar() const { return toolbarHVC; }
    QLabel* versionLabel() const { return versionTextField; }
    QPushButton* helpButton() const { return helpAndSupportButton; }

    static constexpr int minimumHeight = 560, maximumWidth = 800, maximumHeight = 770;
    // What Qt's rounding of a window's height to whole pixels can take off at that scale.
    static int roundingUnit(qreal scale);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    PrefsPane* currentPane() const;
    int neededHeight(const QWidget* window) const;
    int heightForPanel(const QWidget* window) const;
    QRect geometryForPanel(const QString& panelID, const QWidget* window,
                           const WindowPlacement::Desktop& desktop);
    void fitCurrentPanel();
    void stepTo(QSize size);
    void moveWindowTo(const QRect& frame);
    QWidget* makeFooter();

    Actions actions;
    QList<PrefsPanel> panels;
    QHash<QString, PrefsPane*> made;
    PrefsToolbarView* toolbarHVC = nullptr;
    PaneStack* tabVC = nullptr;
    QScrollArea* scroller = nullptr;
    QLabel* versionTextField = nullptr;
    QPushButton* helpAndSupportButton = nullptr;
    QVariantAnimation resize;
    WindowPlacement placement;
    std::optional<Settings> settingsAtOpen;
    bool toolbarShown = false;
};
