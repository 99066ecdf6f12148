#pragma once

#include "windows/PresentedWindows.h"

#include <QObject>
#include <QPointer>
#include <memory>

class AboutView;
class AppConfig;
class PointerItems;
class Popover;
class QMAnalytics;
class ShortcutManager;
class StatusItem;

// Opens the windows that do not belong to the items beside the pointer: first-time setup, the
// permissions popover under the tray icon, the settings window, the feedback form and About. Brings each
// to the front and reports it. Main thread only.
class WindowPresenter : public QObject {
    Q_OBJECT
public:
    WindowPresenter(PointerItems& items, StatusItem& statusItem, ShortcutManager& shortcuts,
                    AppConfig& config, QMAnalytics& analytics, WindowFactories& factories,
                    QObject* parent = nullptr);
    ~WindowPresenter() override;

    // First-time setup pauses the global shortcuts until its window closes.
    void showOnboardingWizard();
    void onboardingDidComplete();
    void showPermissionsPopover();
    void openSettingsWindow(const QString& panelID);
    void sendFeedbackAction();
    void showAbout();
    // Quillmere started again without a request of its own, from the application menu say, which is the
    // way in on a desktop without a tray: the settings window, or first-time setup while that is not done,
    // as the tray menu would offer them.
    void showWayIn();

    bool isOnboardingActive() const { return onboardingActive; }
    OnboardingWindowController* onboardingWindowController() const { return onboarding.get(); }
    PrefsWindowController* prefsWindowController() const { return prefs.get(); }
    Popover* popover() const;

private:
    void presentPermissionsPanel();

    PointerItems& items;
    StatusItem& statusItem;
    ShortcutManager& shortcuts;
    AppConfig& config;
    QMAnalytics& analytics;
    WindowFactories& factories;
    std::unique_ptr<OnboardingWindowController> onboarding;
    std::unique_ptr<PrefsWindowController> prefs;
    // A settings window that has just closed, until its close has finished.
    std::unique_ptr<PrefsWindowController> closingPrefs;
    QPointer<Popover> permissionsPopover;
    QPointer<AboutView> aboutWindow;
    bool onboardingActive = false;
};
