#pragma once

#include "prefs/PrefsPane.h"
#include "settings/AppConfig.h"
#include "ui/StateStore.h"

#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class DataDeletionService;
class PermissionRow;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SaveErrorLabel;
class TintedLabel;

// The System pane: whether the two permissions are granted (checked when the pane comes on screen and
// every 2 s while it is there), help while one is missing, the privacy choices, a request to delete the
// analytics data, and first-time setup again. Every choice is saved at once.
class PrefsSystemView : public PrefsPane {
    Q_OBJECT
public:
    // Deletion requests go to the given service; "Open…" runs showOnboardingWizard.
    PrefsSystemView(DataDeletionService& deletion, std::function<void()> showOnboardingWizard,
                    QWidget* parent = nullptr);

    static constexpr int permissionPollMs = 2000;
    static const QString analyticsTitle, experimentalTitle, emailTitle, emailNote;

    void paneWillAppear() override;
    void paneDidDisappear() override;

    // Permissions and help.
    void refreshPermissions();
    void openSupportPage();
    bool accessibilityEnabled() const { return accessibility; }
    bool inputMonitoringEnabled() const { return inputMonitoring; }

    // Privacy. The three choices live in a store that the boxes mirror. Loading shows the stored choices
    // and runs no handler; a change of a box runs its handler, and the choices a handler changes with it
    // then run theirs.
    void loadPrivacySettings();
    void saveAnalyticsOptIn(bool optedIn);
    void saveExperimentalFeaturesOptIn(bool optedIn);
    void saveEmailMarketingOptIn(bool optedIn);
    void openPrivacyPolicy();

    // Deletion of the analytics data.
    void refreshDeletionAvailability();
    void startDataDeletion();
    bool isDeletingData() const { return deleting; }
    bool deletionCompleted() const { return completed; }
    const std::optional<QString>& deletionError() const { return failure; }
    bool canRequestDeletion() const { return deletionAllowed; }

    void relaunchFirstTimeSetup();

    PermissionRow* accessibilityRow = nullptr;
    PermissionRow* inputMonitoringRow = nullptr;
    QWidget* helpSection = nullptr;
    QPushButton* learnMoreButton = nullptr;
    QCheckBox* analyticsBox = nullptr;
    QCheckBox* experimentalBox = nullptr;
    QCheckBox* emailBox = nullptr;
    QLabel* emailNoteLabel = nullptr;
    SaveErrorLabel* saveErrorLabel = nullptr;
    QPushButton* privacyPolicyButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QProgressBar* deletionProgress = nullptr;
    TintedLabel* clearedLabel = nullptr;
    QLabel* waitingLabel = nullptr;
    TintedLabel* deletionErrorLabel = nullptr;
    QPushButton* openSetupButton = nullptr;

private:
    QWidget* makePermissionsSection();
    QWidget* makeHelpSection();
    QWidget* makePrivacySection();
    QWidget* makeDeletionRow(QWidget* parent);
    QWidget* makeOnboardingSection();
    void attachPrivacyHandlers();
    void connectBox(QCheckBox* box, StateStore::Value<bool> choice);
    void mirrorPrivacy();
    void showDeletionState();
    void deletionEnded(const std::optional<QString>& error, bool optOutSaved);

    DataDeletionService& deletion;
    std::function<void()> showOnboardingWizard;
    QTimer permissionPoll;
    bool accessibility = false;
    bool inputMonitoring = false;
    bool privacyLoaded = false;
    StateStore privacy;
    StateStore::Value<bool> analyticsOptedIn = privacy.value(true);
    StateStore::Value<bool> experimentalFeaturesOptedIn = privacy.value(false);
    StateStore::Value<bool> emailMarketingOptedIn = privacy.value(true);
    std::vector<StateStore::Handler> privacyHandlers;
    bool deleting = false;
    bool completed = false;
    bool optOutSaved = true;
    std::optional<QString> failure;
    bool deletionAllowed = true;
};
