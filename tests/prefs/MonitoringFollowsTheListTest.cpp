#include "AppsFixture.h"
#include "app/AppDelegate.h"
#include "overlay/ViewModel.h"
#include "prefs/apps/AppsViewModel.h"
#include "settings/AppConfig.h"

#include <gtest/gtest.h>

namespace {
QStringList shownIcons() {
    QStringList ids;
    for (const WatchedApp& app : ViewModel::shared().state().activeApps)
        ids << app.bundleID;
    return ids;
}
} // namespace

TEST(MonitoringFollowsTheList, ATickOrUntickHoldsFromTheNextNotification) {
    AppsFixture fixture;
    AppsFixture::install(fixture.systemApps(), "org.example.Mail", "Mail");
    AppsFixture::install(fixture.systemApps(), "org.example.Chat", "Chat");
    AppConfig::shared().loadSettings();
    ViewModel::shared().update([](OverlayState& state) { state.activeApps.clear(); });
    AppDelegate delegate{{}};
    AppsViewModel model;

    model.toggleApp(model.allApps()[1]);
    delegate.appNotificationObserved("Mail, Invoice, Please pay", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"}) << "a newly ticked app";

    delegate.appNotificationObserved("Chat, Lunch, At noon", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"}) << "an app never ticked";

    model.toggleApp(model.allApps()[0]);
    model.removeApp(model.allApps()[1]);
    delegate.clearActiveAppIcons();
    delegate.appNotificationObserved("Mail, Invoice, Please pay", {});
    EXPECT_TRUE(shownIcons().isEmpty()) << "an unticked app";
    delegate.appNotificationObserved("Chat, Lunch, At noon", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Chat"});
}
