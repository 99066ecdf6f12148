/*
 * Holds the user's choices during setup and writes them to the settings when setup completes. The
 * constructor loads the installed apps, then the stored settings, then the permissions, and last
 * returns to the stored step. Every step change goes through setCurrentStep, which reports the
 * step being left, restarts its clock and updates the wanted height before it signals. The system
 * is reached through the functions in env, and a timer repeats the permission check.
 * completeOnboarding saves in two stages: the choices first, the completed mark last.
 */
#include "onboarding/OnboardingViewModel.h"

#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "services/ServiceConfig.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "settings/OverlaySizes.h"
#include "settings/StoredNumbers.h"
#include "settings/TransparencyPreset.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

constexpr int permissionPollMs = 5000;
constexpr double baseHeight = 700;

// Gives the position of the first app with this bundle ID, or -1 when there is none; callers test
// the sign before they index.
qsizetype indexOfBundle(const QList<WatchedApp>& apps, const QString& bundleID) {
    const auto found = std::find_if(apps.begin(), apps.end(),
                                    [&](const WatchedApp& app) { return app.bundleID == bundleID; });
    return found == apps.end() ? -1 : found - apps.begin();
}

// Counts how many of these four shortcuts are set, from 0 to 4, for the completion event.
int configuredShortcuts(const Settings& settings) {
    return int(settings.cursorAppListShortcut.has_value()) + int(settings.clearAppIconsShortcut.has_value()) +
           int(settings.centerCursorShortcut.has_value()) + int(settings.spotlightEffectShortcut.has_value());
}

} // namespace

OnboardingViewModel::OnboardingViewModel(OnboardingEnvironment environment, QObject* parent)
    : QObject(parent)
    , env(std::move(environment))
    , stepEnteredAt(env.now()) {
    // The apps have to come first: loadSettings looks up each stored app in the installed list.
    loadApps();
    loadSettings();
    refreshPermissions();
    permissionMonitorTimer.setInterval(permissionPollMs);
    connect(&permissionMonitorTimer, &QTimer::timeout, this, [self = QPointer(this)] {
        // The refresh runs after the tick has returned, as its own task.
        QTimer::singleShot(0, self, [self] {
            if (self) self->refreshPermissions();
        });
    });
    permissionMonitorTimer.start();
    restoreLastStep();
    // Restarted once loading is over, so that the loading is not counted as time spent on the
    // first step shown.
    stepEnteredAt = env.now();
}

// The step is replaced before currentStepDidChange, which reads it for the height and the tab. The
// signal goes last, so listeners find both up to date.
void OnboardingViewModel::setCurrentStep(OnboardingStep newStep) {
    const OnboardingStep oldStep = step;
    step = newStep;
    currentStepDidChange(oldStep);
    emit currentStepChanged(step);
}

void OnboardingViewModel::currentStepDidChange(OnboardingStep oldStep) {
    // Has to run before the clock restarts on the next line, or every step would be reported with
    // a duration near zero.
    captureStepViewed(oldStep);
    stepEnteredAt = env.now();
    updateDesiredHeight();
    // Leaving How It Works puts its tabs back to the first, so the step opens there on the next
    // visit.
    if (oldStep == OnboardingStep::howItWorks && step != OnboardingStep::howItWorks)
        setTab(HowItWorksTab::trackApps);
}

double OnboardingViewModel::secondsOnStep() const {
    return roundedDuration(stepEnteredAt.msecsTo(env.now()));
}

// Rounds to a tenth of a second: 12340 ms becomes 123.4, then 123, then 12.3.
double OnboardingViewModel::roundedDuration(qint64 milliseconds) {
    return std::round(double(milliseconds) / 100.0) / 10.0;
}

// Reports a step once it has been shown, not when it opens, since the duration is known only then.
// It measures from stepEnteredAt, so stepShown must be the step that clock was started for.
void OnboardingViewModel::captureStepViewed(OnboardingStep stepShown) {
    QMAnalytics::shared().capture(
        AnalyticsEvent::onboardingStepViewed,
        QVariantMap{{AnalyticsProperty::stepName, OnboardingSteps::title(stepShown)},
                    {AnalyticsProperty::durationSeconds, secondsOnStep()}});
}

// Leaving permissions forward sends an extra event with what was granted, ahead of the step's own
// event from setCurrentStep. On the last step there is no next one and nothing moves.
void OnboardingViewModel::nextStep() {
    if (step == OnboardingStep::permissions) {
        QMAnalytics::shared().capture(
            AnalyticsEvent::onboardingStepViewed,
            QVariantMap{{AnalyticsProperty::stepName, AnalyticsValue::permissionsResult},
                        {AnalyticsProperty::accessibilityGranted, accessibility},
                        {AnalyticsProperty::inputMonitoringGranted, inputMonitoring}});
    }
    if (const auto following = OnboardingSteps::next(step)) setCurrentStep(*following);
}

void OnboardingViewModel::previousStep() {
    const auto preceding = OnboardingSteps::previous(step);
    if (!preceding) return;
    // Going back from the app selection drops its search, so the list is whole on return. Going
    // forward keeps the search.
    if (step == OnboardingStep::appSelection) setSearchText(QString());
    setCurrentStep(*preceding);
}

void OnboardingViewModel::setTab(HowItWorksTab newTab) {
    if (tab == newTab) return;
    tab = newTab;
    emit howItWorksTabChanged(tab);
}

// Moves one tab on and tells whether it did. False means that another step is showing or the last
// tab is reached, so a caller can move a whole step instead.
bool OnboardingViewModel::nextHowItWorksTab() {
    if (step != OnboardingStep::howItWorks || tab == HowItWorksTab::control) return false;
    setTab(tab == HowItWorksTab::trackApps ? HowItWorksTab::customize : HowItWorksTab::control);
    return true;
}

bool OnboardingViewModel::previousHowItWorksTab() {
    if (step != OnboardingStep::howItWorks || tab == HowItWorksTab::trackApps) return false;
    setTab(tab == HowItWorksTab::control ? HowItWorksTab::customize : HowItWorksTab::trackApps);
    return true;
}

// Signals only when the height differs. With a pointer size factor of 2.5, the transparency step
// wants 850 + 77.5 = 927.5, the layout step 822.5, and the other steps 700.
void OnboardingViewModel::updateDesiredHeight() {
    double wanted = baseHeight;
    if (step == OnboardingStep::transparency) wanted = 850 + cursorSizeHeightOffset();
    if (step == OnboardingStep::layout) wanted = 745 + cursorSizeHeightOffset();
    if (wanted == height) return;
    height = wanted;
    emit desiredHeightChanged(height);
}

// Grows evenly from 0 at a size factor of 1 to 155 at 4 and stays there for larger ones: 2.5 gives
// (2.5 - 1) / 3 = 0.5, so 77.5. Factors below 1 and ones that are not finite add nothing.
double OnboardingViewModel::cursorSizeHeightOffset() const {
    const std::optional<double> size = StoredNumbers::finite(env.pointerSizeFactor());
    if (!size) return 0;
    const double x = (*size - 1) / 3;
    return x <= 0 ? 0 : std::min(x, 1.0) * 155;
}

// Only the permissions step can hold the user back, until both permissions are granted or the user
// has put them off. nextStep does not ask this itself.
bool OnboardingViewModel::canProceed() const {
    if (step != OnboardingStep::permissions) return true;
    return (accessibility && inputMonitoring) || permissionsDeferred;
}

void OnboardingViewModel::restoreLastStep() {
    const Settings settings = AppConfig::shared().loadSettings();
    if (!settings.lastOnboardingStep) return;
    // A stored number that is no step, such as 9, is ignored and setup stays on the step it starts
    // with.
    if (const auto stored = OnboardingSteps::fromRawValue(*settings.lastOnboardingStep))
        setCurrentStep(*stored);
}

void OnboardingViewModel::refreshPermissions() {
    accessibility = env.accessibilityTrusted();
    inputMonitoring = env.inputMonitoringGranted();
    // Limited input monitoring is asked about only when monitoring is granted at all.
    inputLimited = inputMonitoring && env.inputMonitoringLimited();
    // Once both are granted, putting them off no longer counts. If one is withdrawn later,
    // canProceed is false again until the user defers anew.
    if (accessibility && inputMonitoring) permissionsDeferred = false;
    emit permissionsChanged();
}

void OnboardingViewModel::loadApps() {
    QList<WatchedApp> apps = env.installedApps();
    WatchedApp::sortByDisplayName(apps);
    installed = apps;
    emit appsChanged();
}

void OnboardingViewModel::loadSettings() {
    const Settings settings = AppConfig::shared().loadSettings();
    if (settings.cursorAppList) {
        QList<WatchedApp> restored;
        for (const WatchedApp& stored : *settings.cursorAppList) {
            const qsizetype at = indexOfBundle(installed, stored.bundleID);
            // An installed app is taken from the fresh list. One that is no longer installed keeps
            // its stored entry and loads its own icon, so completing setup does not drop it from
            // the saved list.
            WatchedApp app = at >= 0 ? installed[at] : stored;
            if (at < 0) app.loadIcon();
            restored.append(app);
        }
        WatchedApp::sortByDisplayName(restored);
        selected = restored;
        emit appsChanged();
    }
    clockEnabled = settings.cursorAdditionShowClock.value_or(false);
    // "off" is how a clock that was never switched on is stored; enabling the clock here must give a clock.
    if (settings.clockFormatEnum) {
        const auto format = fromRawValue<ClockFormat>(*settings.clockFormatEnum);
        if (format && *format != ClockFormat::off) clockFormat = *format;
    }
    if (settings.clockColor) clockColor = settings.clockColor->color();
    if (settings.clockGlowColor) clockGlowColor = settings.clockGlowColor->color();
    clockFont = ClockFontOption::fromRaw(settings.clockFontOptionRaw);
    clockSize = overlayClockSize(settings) / 40;
    clockSliderValue = clockSize;
    useLegacyGlowBorder = settings.cursorUseLegacyGlowBorder.value_or(false);
    // What the items beside the pointer show, so setup offers and stores no other opacity.
    stillTransparency = StoredNumbers::defaultOpacity(settings);
    motionTransparency = StoredNumbers::motionOpacity(settings);
    // The starting value comes from the system's own state through env, not from the settings.
    setLaunchAtStartup(env.launchAtLoginEnabled());
    analyticsOptedIn = settings.analyticsOptedIn.value_or(true);
    experimentalFeaturesOptedIn = settings.experimentalFeaturesOptedIn.value_or(false);
}

void OnboardingViewModel::toggleApp(const WatchedApp& app) {
    const qsizetype at = indexOfBundle(selected, app.bundleID);
    if (at >= 0)
        selected.removeAt(at);
    else
        selected.append(app);
    // Sorted again because a new app was appended at the end.
    WatchedApp::sortByDisplayName(selected);
    emit appsChanged();
}

void OnboardingViewModel::removeApp(const WatchedApp& app) {
    const qsizetype at = indexOfBundle(selected, app.bundleID);
    if (at < 0) return;
    selected.removeAt(at);
    emit appsChanged();
}

bool OnboardingViewModel::isSelected(const QString& bundleID) const {
    return indexOfBundle(selected, bundleID) >= 0;
}

// Matches any part of the display name regardless of case, so "cal" finds "Calendar". The
// installed list is already sorted, and the matches keep its order.
QList<WatchedApp> OnboardingViewModel::filteredApps() const {
    if (search.isEmpty()) return installed;
    QList<WatchedApp> matching;
    for (const WatchedApp& app : installed) {
        if (app.displayName.contains(search, Qt::CaseInsensitive)) matching.append(app);
    }
    return matching;
}

void OnboardingViewModel::setSearchText(const QString& text) {
    if (search == text) return;
    search = text;
    emit searchTextChanged(search);
}

// Only records the choice; the system is changed in completeOnboarding.
void OnboardingViewModel::setLaunchAtStartup(bool enabled) {
    if (launchAtLogin == enabled) return;
    launchAtLogin = enabled;
    emit launchAtStartupChanged(enabled);
}

bool OnboardingViewModel::hasSupportPage() const {
    return ServiceConfig::supportURL().isValid();
}

void OnboardingViewModel::openSupportPage() const {
    if (const QUrl page = ServiceConfig::supportURL(); page.isValid()) env.openURL(page.toString());
}

bool OnboardingViewModel::hasPrivacyPolicyPage() const {
    return ServiceConfig::privacyPolicyURL().isValid();
}

void OnboardingViewModel::openPrivacyPolicy() const {
    if (const QUrl page = ServiceConfig::privacyPolicyURL(); page.isValid()) env.openURL(page.toString());
}

// Returns true only when both saves succeeded. saveSettings gives back an error when it fails,
// hence the negation here and the plain test on the second save.
bool OnboardingViewModel::completeOnboarding() {
    Orientation orientation = Orientation::horizontal;
    int shortcuts = 0;
    const QString consentDate = env.now().toUTC().toString(Qt::ISODate);
    const bool choicesSaved = !AppConfig::shared().saveSettings([&](Settings& settings) {
        // The orientation and shortcuts are not held by this model. They are read from the
        // settings being saved, for the completion event below.
        orientation = settings.cursorAppsOrientation.value_or(Orientation::horizontal);
        shortcuts = configuredShortcuts(settings);
        settings.cursorAppList = selected;
        settings.cursorAdditionShowClock = clockEnabled;
        // With the clock off, its stored format, colours and font are left as they were.
        if (clockEnabled) {
            settings.clockFormatEnum = rawValue(clockFormat);
            settings.clockColor = CodableColor::fromColor(clockColor, settings.clockColor);
            settings.clockGlowColor = CodableColor::fromColor(clockGlowColor, settings.clockGlowColor);
            settings.clockFontOptionRaw = clockFont.id();
        }
        settings.cursorUseLegacyGlowBorder = useLegacyGlowBorder;
        // The on and off flags follow from the opacities: 0 stores false, while 0.3 stores true.
        // The same two numbers go into two sets of fields below, which have to stay in agreement.
        settings.cursorAdditionShowWhenStill = stillTransparency > 0;
        settings.cursorAdditionShowWhenMoving = motionTransparency > 0;
        settings.cursorAdditionStillOpacity = stillTransparency;
        settings.cursorAdditionMotionOpacity = motionTransparency;
        settings.cursorAdditionsDefaultOpacity = stillTransparency;
        settings.cursorAdditionsUseMotionOpacity = true;
        settings.cursorAdditionsMotionOpacity = motionTransparency;
        settings.analyticsOptedIn = analyticsOptedIn;
        settings.experimentalFeaturesOptedIn = experimentalFeaturesOptedIn;
        settings.privacyConsentDate = consentDate;
    });
    // Nothing of a setup whose choices are not on disk is acted on; it is there to be finished again.
    if (!choicesSaved) return false;
    NotificationCenter::defaultCenter().post(NotificationNames::analyticsConsentDidChange);
    QMAnalytics::shared().capture(
        AnalyticsEvent::onboardingPrivacyChoice,
        QVariantMap{{AnalyticsProperty::analyticsOptedIn, analyticsOptedIn},
                    {AnalyticsProperty::experimentalFeaturesOptedIn, experimentalFeaturesOptedIn}});
    // A failure here is logged and does not stop setup from completing.
    if (const auto error = env.setLaunchAtLogin(launchAtLogin))
        printLine(QStringLiteral("Failed to update launch at startup setting: ") + *error);
    // Marked last, so that setup cut short before this point (a kill, a full disk) is offered again.
    if (AppConfig::shared().saveSettings([](Settings& settings) { settings.hasCompletedOnboarding = true; }))
        return false;
    NotificationCenter::defaultCenter().post(NotificationNames::prefsLayoutSettingsDidChange);
    // Completing does not go through setCurrentStep, so the last step's view is reported here.
    captureStepViewed(step);
    QMAnalytics::shared().capture(
        AnalyticsEvent::onboardingCompleted,
        QVariantMap{{AnalyticsProperty::appsSelectedCount, int(selected.size())},
                    {AnalyticsProperty::clockEnabled, clockEnabled},
                    {AnalyticsProperty::launchAtStartup, launchAtLogin},
                    {AnalyticsProperty::transparencyPreset,
                     rawValue(transparencyPreset(stillTransparency, motionTransparency))},
                    {AnalyticsProperty::layoutOrientation, rawValue(orientation)},
                    {AnalyticsProperty::shortcutsConfigured, shortcuts}});
    return true;
}
