#pragma once

#include <QString>
#include <optional>

// Every usage event name, property key and text value the program sends. Event sites use these
// constants only, so a name cannot drift between the place that records it and the place that reads it.
namespace AnalyticsEvent {
inline const QString appLaunch = QStringLiteral("app_launch");
inline const QString statusMenuOpened = QStringLiteral("status_menu_opened");
inline const QString statusMenuClosed = QStringLiteral("status_menu_closed");
inline const QString prefsOpened = QStringLiteral("prefs_opened");
inline const QString prefTabView = QStringLiteral("pref_tab_view");
inline const QString prefsUpdated = QStringLiteral("prefs_updated");
inline const QString prefsClosed = QStringLiteral("prefs_closed");
inline const QString prefsEditAppListOpened = QStringLiteral("prefs_edit_app_list_opened");
inline const QString prefsEditAppListClosed = QStringLiteral("prefs_edit_app_list_closed");
inline const QString feedbackWindowOpened = QStringLiteral("feedback_window_opened");
inline const QString feedbackSubmitted = QStringLiteral("feedback_submitted");
inline const QString feedbackSubmissionFailed = QStringLiteral("feedback_submission_failed");
inline const QString onboardingWizardOpened = QStringLiteral("onboarding_wizard_opened");
inline const QString onboardingStepViewed = QStringLiteral("onboarding_step_viewed");
inline const QString onboardingTabViewed = QStringLiteral("onboarding_tab_viewed");
inline const QString onboardingPrivacyChoice = QStringLiteral("onboarding_privacy_choice");
inline const QString onboardingCompleted = QStringLiteral("onboarding_completed");
inline const QString onboardingDismissed = QStringLiteral("onboarding_dismissed");
inline const QString timerStarted = QStringLiteral("timer_started");
inline const QString actionShowOrHideAdditions = QStringLiteral("action_show_or_hide_additions");
inline const QString actionCenterCursor = QStringLiteral("action_center_cursor");
inline const QString actionClearAppIcons = QStringLiteral("action_clear_app_icons");
inline const QString appQuit = QStringLiteral("app_quit");
} // namespace AnalyticsEvent

namespace AnalyticsProperty {
// Sent with every event.
inline const QString osVersion = QStringLiteral("os_version");
inline const QString cpuArchitecture = QStringLiteral("cpu_architecture");
// "app_launch" (Bool each).
inline const QString runAtStartupEnabled = QStringLiteral("run_at_startup_enabled");
inline const QString accessibilityEnabled = QStringLiteral("accessibility_enabled");
inline const QString inputMonitoringEnabled = QStringLiteral("input_monitoring_enabled");
inline const QString screenRecordingEnabled = QStringLiteral("screen_recording_enabled");
// The action events (Bool each).
inline const QString actionIsHotkey = QStringLiteral("action_is_hotkey");
inline const QString actionIsDismissal = QStringLiteral("action_is_dismissal");
inline const QString dismissTypeMouseDistance = QStringLiteral("dismiss_type_mouse_distance");
inline const QString dismissTypeMouseClick = QStringLiteral("dismiss_type_mouse_click");
// "pref_tab_view" (String).
inline const QString prefTabName = QStringLiteral("pref_tab_name");
// The Timers pane's "prefs_updated": String key, value typed per key or left out.
inline const QString prefKey = QStringLiteral("pref_key");
inline const QString prefVal = QStringLiteral("pref_val");
// Feedback: Bool, Int, Bool.
inline const QString hasDiagnostics = QStringLiteral("has_diagnostics");
inline const QString messageLength = QStringLiteral("message_length");
inline const QString hasEmail = QStringLiteral("has_email");
// First-time setup.
inline const QString stepName = QStringLiteral("step_name");               // String
inline const QString durationSeconds = QStringLiteral("duration_seconds"); // Double here, Int for timers
inline const QString accessibilityGranted = QStringLiteral("accessibility_granted");
inline const QString inputMonitoringGranted = QStringLiteral("input_monitoring_granted");
inline const QString tabName = QStringLiteral("tab_name");
inline const QString analyticsOptedIn = QStringLiteral("analytics_opted_in");
inline const QString experimentalFeaturesOptedIn = QStringLiteral("experimental_features_opted_in");
inline const QString appsSelectedCount = QStringLiteral("apps_selected_count"); // Int
inline const QString clockEnabled = QStringLiteral("clock_enabled");
inline const QString launchAtStartup = QStringLiteral("launch_at_startup");
inline const QString transparencyPreset = QStringLiteral("transparency_preset");
inline const QString layoutOrientation = QStringLiteral("layout_orientation");
inline const QString shortcutsConfigured = QStringLiteral("shortcuts_configured"); // Int
inline const QString lastStep = QStringLiteral("last_step");
inline const QString willReopen = QStringLiteral("will_reopen");
// "timer_started": Int "duration_seconds" and String "source".
inline const QString source = QStringLiteral("source");
} // namespace AnalyticsProperty

namespace AnalyticsValue {
inline const QString prefTabGeneral = QStringLiteral("pref_tab_general");
inline const QString prefTabLayout = QStringLiteral("pref_tab_layout");
inline const QString prefTabTimer = QStringLiteral("pref_tab_timer");
inline const QString prefTabSystem = QStringLiteral("pref_tab_system");
inline const QString permissionsResult = QStringLiteral("Permissions_result");
inline const QString unknownStep = QStringLiteral("unknown");
inline const QString timerSourcePreset = QStringLiteral("preset");
inline const QString timerSourceRestart = QStringLiteral("restart");
inline const QString timerSourceCustom = QStringLiteral("custom");

// The "pref_tab_name" of a settings pane identifier; none for an identifier outside the six panes.
std::optional<QString> prefTabName(const QString& panelIdentifier);
} // namespace AnalyticsValue

// The remote feature flags the program asks about.
namespace FeatureFlag {
inline const QString timerFeature = QStringLiteral("timer-feature");
inline const QString outlineStylePresets = QStringLiteral("outline-style-presets");
} // namespace FeatureFlag
