/*
 * Checks when usage events reach the analytics backend and in what form. The fixture joins
 * QMAnalytics to an AppConfig in a temporary environment and to a fake backend whose log the tests
 * read. A consent choice goes into the settings file, and setUp() or applyConsent() then decides
 * whether events pass, wait in a buffer or are dropped. Later calls show that decision in the log,
 * the event buffer and the pending identify. Other tests cover the stored identifier, the event
 * builders and the tab names.
 */
#include "services/QMAnalytics.h"

#include "common/TempEnv.h"
#include "fakes/FakeAnalyticsBackend.h"
#include "fakes/FakePointerSize.h"
#include "platform/common/UserDefaults.h"
#include "services/AnalyticsEvents.h"
#include "settings/AppConfig.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

using Record = FakeAnalyticsBackend::Record;
using Kind = Record::Kind;

// Both fields are written on each store, so an absent one clears what an earlier case left; {}
// means that no choice has been made.
struct StoredConsent {
    std::optional<QString> date;
    std::optional<bool> optedIn;
};

class AnalyticsConsent : public ::testing::Test {
protected:
    AnalyticsConsent()
        : config(std::make_unique<FakePointerSize>())
        , analytics(std::make_unique<FakeAnalyticsBackend>(log), config) {}

    // Only records the choice. QMAnalytics learns of it at the next setUp() or applyConsent(), so
    // a test must call one of them afterwards.
    void storeConsent(const StoredConsent& consent) {
        config.settings.privacyConsentDate = consent.date;
        config.settings.analyticsOptedIn = consent.optedIn;
        config.writeSettings();
    }
    // The way the settings writers record a choice: in the file, then the notification's handler runs.
    void chooseAndApply(std::optional<bool> optedIn) {
        storeConsent({QStringLiteral("2026-12-13T00:00:00Z"), optedIn});
        analytics.applyConsent();
    }
    Record identifyRecord() const {
        return {Kind::identify, QMAnalytics::anonymousUserID(),
                QVariantMap{{QStringLiteral("os_version"), QMAnalytics::osVersion()}}};
    }

    // Declaration order is construction order: config and log must exist before analytics, which
    // is built from both, and env comes first so that its environment is in place when config is
    // made.
    TempEnv env;
    AppConfig config;
    // Shared, because the backend is moved into analytics while the tests go on reading what it
    // logged.
    std::shared_ptr<FakeAnalyticsBackend::Log> log = std::make_shared<FakeAnalyticsBackend::Log>();
    QMAnalytics analytics;
};

TEST_F(AnalyticsConsent, SetUpFollowsTheStoredConsent) {
    struct Case {
        const char* name;
        StoredConsent stored;
        bool buffering;
        bool recorded;
    };
    // A missing date means the question is still open, so even a stored true holds events back.
    // Once there is a date, only an explicit false refuses: an absent choice counts as agreement.
    const Case cases[] = {
        {"no consent date", {std::nullopt, true}, true, false},
        {"date, choice absent", {QStringLiteral("2026-01-01T10:00:00Z"), std::nullopt}, false, true},
        {"empty date, opted in", {QString(), true}, false, true},
        {"date, refused", {QStringLiteral("2026-01-01T10:00:00Z"), false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto caseLog = std::make_shared<FakeAnalyticsBackend::Log>();
        analytics.replaceBackend(std::make_unique<FakeAnalyticsBackend>(caseLog));
        storeConsent(c.stored);
        analytics.setUp();
        analytics.identifyAnonymousUser();
        analytics.trackAppLaunch(true, false, true, false);

        EXPECT_EQ(analytics.isBuffering(), c.buffering);
        // Checked for the refused case too: the backend is configured and given its super
        // properties whatever the consent, and only the records depend on it.
        EXPECT_EQ(caseLog->calls.first(), QStringLiteral("configure"));
        EXPECT_EQ(caseLog->configuration->personProfileMode,
                  AnalyticsConfiguration::PersonProfileMode::always);
        EXPECT_EQ(caseLog->superProperties,
                  (QVariantMap{{"os_version", QMAnalytics::osVersion()},
                               {"cpu_architecture", QSysInfo::currentCpuArchitecture()}}));
        const QList<Record> expected{identifyRecord(),
                                     {Kind::event, "app_launch",
                                      QVariantMap{{"run_at_startup_enabled", true},
                                                  {"accessibility_enabled", false},
                                                  {"input_monitoring_enabled", true},
                                                  {"screen_recording_enabled", false}}}};
        EXPECT_EQ(caseLog->records, c.recorded ? expected : QList<Record>{});
        // One and not two: the identify waits in a slot of its own, so only app_launch is in the
        // buffer.
        EXPECT_EQ(analytics.eventBuffer().size(), c.buffering ? 1 : 0);
    }
}

TEST_F(AnalyticsConsent, OptInSendsTheLastIdentifyThenTheHeldEventsInOrder) {
    storeConsent({});
    analytics.setUp();
    analytics.identifyAnonymousUser();
    analytics.capture("status_menu_opened");
    analytics.capture("prefs_updated", QVariantMap{});
    // Replaces the identify held since the first call. It is sent ahead of the events even though
    // two of them were captured before it.
    analytics.identifyAnonymousUser();
    analytics.trackPrefTabView("pref_tab_layout");
    ASSERT_TRUE(analytics.pendingIdentify());
    EXPECT_TRUE(log->records.isEmpty());
    EXPECT_FALSE(analytics.eventBuffer().at(0).properties); // absent stays absent
    EXPECT_TRUE(analytics.eventBuffer().at(1).properties);  // an empty map stays a map

    chooseAndApply(true);
    const QList<Record> expected{
        identifyRecord(),
        {Kind::event, "status_menu_opened", std::nullopt},
        {Kind::event, "prefs_updated", QVariantMap{}},
        {Kind::event, "pref_tab_view", QVariantMap{{"pref_tab_name", "pref_tab_layout"}}}};
    EXPECT_EQ(log->records, expected);
    EXPECT_EQ(log->calls.count("identifyUser"), 1); // the first identify was replaced, not sent
    EXPECT_FALSE(analytics.isBuffering());
    EXPECT_FALSE(analytics.pendingIdentify());

    // A second opt-in finds nothing left to send; later events go straight through.
    chooseAndApply(true);
    analytics.capture("app_quit");
    EXPECT_EQ(log->records.size(), expected.size() + 1);
    EXPECT_EQ(log->records.last().name, QStringLiteral("app_quit"));
}

// Both ways out of the open question must end alike: applying a stored refusal, and
// discardBuffer() with no choice stored at all.
TEST_F(AnalyticsConsent, RefusingOrDismissingDropsEverythingHeldBack) {
    for (const bool dismiss : {false, true}) {
        SCOPED_TRACE(dismiss ? "setup dismissed" : "refused");
        log = std::make_shared<FakeAnalyticsBackend::Log>();
        analytics.replaceBackend(std::make_unique<FakeAnalyticsBackend>(log));
        storeConsent({});
        analytics.setUp();
        analytics.identifyAnonymousUser();
        analytics.capture("onboarding_wizard_opened");
        if (dismiss) {
            // Captured while still buffering, so it is dropped together with the earlier event and
            // the identify.
            analytics.capture("onboarding_dismissed",
                              QVariantMap{{"last_step", "Welcome"}, {"will_reopen", true}});
            analytics.discardBuffer();
        } else {
            chooseAndApply(false);
        }
        EXPECT_FALSE(analytics.isBuffering());
        EXPECT_TRUE(analytics.eventBuffer().isEmpty());
        EXPECT_FALSE(analytics.pendingIdentify());
        analytics.capture("app_quit"); // the client's capture is still off
        EXPECT_TRUE(log->records.isEmpty());

        // A later opt-in in the same run sends nothing of what was dropped, only what comes after it.
        chooseAndApply(true);
        analytics.capture("status_menu_opened");
        EXPECT_EQ(log->eventNames(), QList<QString>{"status_menu_opened"});
        EXPECT_EQ(log->calls.count("identifyUser"), 0);
    }
}

TEST_F(AnalyticsConsent, ARefusalThatCouldNotBeWrittenStillStopsCapture) {
    chooseAndApply(true);
    analytics.capture("status_menu_opened");
    // The refusal reaches memory, but the settings file keeps the old choice (its write failed).
    config.settings.analyticsOptedIn = false;
    // Memory says no and the file says yes. The refusal in memory has to win, so the decision
    // cannot rest on the reloaded file alone.
    analytics.applyConsent();
    analytics.capture("status_menu_closed");
    EXPECT_EQ(log->eventNames(), QList<QString>{"status_menu_opened"});
    EXPECT_FALSE(log->capturing);

    // Reading the file put its old agreement back in memory; a second consent change (another privacy
    // save whose write failed too) finds agreement in both places, and the refusal still holds.
    ASSERT_EQ(config.settings.analyticsOptedIn, true);
    // The refusal has to be remembered apart from the settings, since both now say yes. A refusal
    // that was written can still be followed by a new agreement, as the previous test shows.
    analytics.applyConsent();
    analytics.capture("prefs_closed");
    EXPECT_EQ(log->eventNames(), QList<QString>{"status_menu_opened"});
    EXPECT_FALSE(log->capturing);
}

TEST_F(AnalyticsConsent, AnonymousIdentifierIsKeptAndRemadeWhenDeleted) {
    const QString first = QMAnalytics::anonymousUserID();
    EXPECT_TRUE(QRegularExpression("^anon_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    // 5 characters of anon_ and 36 of the identifier: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.size(), 41);
    EXPECT_EQ(QMAnalytics::anonymousUserID(), first);
    EXPECT_EQ(UserDefaults::value("com.quillmere.analytics.anonymousUserID").toString(), first);
    // With the stored value gone a new identifier must be made, so no copy in memory may outlive
    // the stored one.
    UserDefaults::remove("com.quillmere.analytics.anonymousUserID");
    const QString second = QMAnalytics::anonymousUserID();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.startsWith("anon_"));
}

TEST_F(AnalyticsConsent, BuildersAndProvidersMakeTheirEvents) {
    chooseAndApply(true);
    analytics.trackAction("action_show_or_hide_additions", true, true, false, false);
    Settings settings;
    analytics.capture(settings);
    ASSERT_EQ(log->records.size(), 2);
    EXPECT_EQ(log->records[0].properties, (QVariantMap{{"action_is_hotkey", true},
                                                       {"action_is_dismissal", true},
                                                       {"dismiss_type_mouse_distance", false},
                                                       {"dismiss_type_mouse_click", false}}));
    EXPECT_EQ(log->records[1].name, QStringLiteral("prefs_updated"));
    EXPECT_EQ(log->records[1].properties, settings.analyticsProperties().second);
}

// Several panes share a tab, so the apps pane reports the general tab and the clock pane the
// layout tab. A pane without a tab, such as feedback, gives no name at all.
TEST(AnalyticsVocabulary, PaneIdentifiersNameTheirTab) {
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"qm.prefs.general", "pref_tab_general"}, {"qm.prefs.apps", "pref_tab_general"},
        {"qm.prefs.layout", "pref_tab_layout"},   {"qm.prefs.clock", "pref_tab_layout"},
        {"qm.prefs.timer", "pref_tab_timer"},     {"qm.prefs.licenseSystem", "pref_tab_system"},
        {"qm.prefs.feedback", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& [panel, name] : cases)
        EXPECT_EQ(AnalyticsValue::prefTabName(panel), name) << panel;
}

} // namespace

TEST_F(AnalyticsConsent, WhatWaitsForTheChoiceIsBoundedAndTheOldestGoesFirst) {
    storeConsent({std::nullopt, std::nullopt});
    analytics.setUp();
    // Each opening of the settings window adds a few; a choice left open for long must not grow without end.
    for (int i = 0; i < 1005; ++i)
        analytics.capture(QStringLiteral("e%1").arg(i));
    // 1005 events into 1000 places push out the first five, e0 to e4, so e5 is now the oldest.
    ASSERT_EQ(analytics.eventBuffer().size(), 1000);
    EXPECT_EQ(analytics.eventBuffer().first().event, "e5");
    EXPECT_EQ(analytics.eventBuffer().last().event, "e1004");
    chooseAndApply(true);
    EXPECT_EQ(log->eventNames().size(), 1000);
    EXPECT_EQ(log->eventNames().first(), "e5");
}
