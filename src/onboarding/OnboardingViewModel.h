#pragma once

#include "onboarding/OnboardingEnvironment.h"
#include "onboarding/OnboardingStep.h"
#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "settings/WatchedApp.h"
#include "ui/AppPickerModel.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QTimer>

// All state of the first-time setup window: the step on screen, the user's choices until they are
// stored, the installed applications and the two permissions. Main thread only.
class OnboardingViewModel : public QObject, public AppPickerModel {
    Q_OBJECT
public:
    explicit OnboardingViewModel(OnboardingEnvironment environment = OnboardingEnvironment::system(),
                                 QObject* parent = nullptr);

    OnboardingStep currentStep() const { return step; }
    // Every assignment records the step being left, also when the step does not change.
    void setCurrentStep(OnboardingStep newStep);
    HowItWorksTab howItWorksTab() const { return tab; }
    // Announces a change; setting the tab shown changes nothing.
    void setHowItWorksTab(HowItWorksTab newTab) { setTab(newTab); }
    double desiredHeight() const { return height; }

    void nextStep();
    void previousStep();
    // True when the tab moved; false off the How It Works step or at its last (first) tab.
    bool nextHowItWorksTab();
    bool previousHowItWorksTab();
    void updateDesiredHeight();
    // Points of extra height for an enlarged system pointer: 0 at the normal size, at most 155.
    double cursorSizeHeightOffset() const;
    bool canProceed() const;
    void restoreLastStep();
    void refreshPermissions();

    // The choices and the application list.
    void loadApps();
    void loadSettings();
    void toggleApp(const WatchedApp& app) override;
    void removeApp(const WatchedApp& app) override;
    QList<WatchedApp> filteredApps() const override;
    const QList<WatchedApp>& allApps() const { return installed; }
    const QList<WatchedApp>& selectedApps() const override { return selected; }
    bool isSelected(const QString& bundleID) const override;
    QString searchText() const override { return search; }
    void setSearchText(const QString& text) override;

    bool launchAtStartup() const { return launchAtLogin; }
    void setLaunchAtStartup(bool enabled);
    bool accessibilityEnabled() const { return accessibility; }
    bool inputMonitoringEnabled() const { return inputMonitoring; }
    bool inputMonitoringLimited() const { return inputLimited; }

    // Opens an address for a step (a permission's settings, a web page).
    void openURL(const QString& address) const { env.openURL(address); }
    // The support web page ("links/supportURL"); without a usable address its link is hidden and does
    // nothing.
    bool hasSupportPage() const;
    void openSupportPage() const;
    // The privacy policy page ("links/privacyPolicyURL"), likewise.
    bool hasPrivacyPolicyPage() const;
    void openPrivacyPolicy() const;

    // Stores the choices, the consent and the start-up entry, and records the closing events; setup is
    // marked complete last. False when the settings could not be written: setup is then not complete.
    bool completeOnboarding();

    // Choices whose steps are not built yet keep what setup loaded; completion stores them.
    bool clockEnabled = false;
    ClockFormat clockFormat = ClockFormat::timeShort;
    // What the items beside the pointer draw when no colour is stored, whatever the theme.
    QColor clockColor = Qt::black;
    QColor clockGlowColor = Qt::white;
    ClockFontOption clockFont;
    double clockSize = 1.0;
    double clockSliderValue = 1.0;
    bool useLegacyGlowBorder = false;
    double stillTransparency = 1.0;
    double motionTransparency = 1.0;
    bool analyticsOptedIn = true;
    bool experimentalFeaturesOptedIn = false;
    bool permissionsDeferred = false;

    // Seconds, rounded to tenths with halves away from zero, as the step events report them.
    static double roundedDuration(qint64 milliseconds);

signals:
    void currentStepChanged(OnboardingStep step);
    void howItWorksTabChanged(HowItWorksTab tab);
    void desiredHeightChanged(double height);
    void appsChanged();
    void searchTextChanged(const QString& text);
    void permissionsChanged();
    void launchAtStartupChanged(bool enabled);

private:
    void currentStepDidChange(OnboardingStep oldStep);
    void setTab(HowItWorksTab newTab);
    void captureStepViewed(OnboardingStep stepShown);
    double secondsOnStep() const;

    OnboardingEnvironment env;
    OnboardingStep step = OnboardingStep::intro;
    QDateTime stepEnteredAt;
    HowItWorksTab tab = HowItWorksTab::trackApps;
    double height = 700;
    QList<WatchedApp> selected;
    QList<WatchedApp> installed;
    QString search;
    bool launchAtLogin = false;
    bool accessibility = false;
    bool inputMonitoring = false;
    bool inputLimited = false;
    QTimer permissionMonitorTimer;
};
