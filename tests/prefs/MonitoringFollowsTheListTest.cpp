/*
 * Joins the app list's model to the notification path on shared settings, to check that a tick or
 * untick decides which apps' icons appear by the pointer. A change in AppsViewModel must hold for
 * the next text given to NotificationWatch, with no reload in between.
 */
#include "AppsFixture.h"
#include "app/AXManager.h"
#include "app/NotificationWatch.h"
#include "app/PointerItems.h"
#include "app/StatusItem.h"
#include "overlay/ViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "prefs/apps/AppsViewModel.h"
#include "services/QMAnalytics.h"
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
    // The view model is shared by the whole process, so icons left by another test are dropped
    // first.
    ViewModel::shared().update([](OverlayState& state) { state.activeApps.clear(); });
    StatusItem statusItem;
    PointerItems items(AppConfig::shared(), ViewModel::shared(), QMAnalytics::shared(),
                       NotificationCenter::defaultCenter(), statusItem);
    NotificationWatch watch(items, AXManager::shared(), AppConfig::shared());
    AppsViewModel model;

    // The apps are listed by name, so index 0 is Chat and index 1 is Mail.
    model.toggleApp(model.allApps()[1]);
    watch.appNotificationObserved("Mail, Invoice, Please pay", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"}) << "a newly ticked app";

    watch.appNotificationObserved("Chat, Lunch, At noon", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Mail"}) << "an app never ticked";

    model.toggleApp(model.allApps()[0]);
    model.removeApp(model.allApps()[1]);
    // Mail's icon from the first notification would otherwise still be there and look like a new
    // one.
    items.clearActiveAppIcons();
    watch.appNotificationObserved("Mail, Invoice, Please pay", {});
    EXPECT_TRUE(shownIcons().isEmpty()) << "an unticked app";
    watch.appNotificationObserved("Chat, Lunch, At noon", {});
    EXPECT_EQ(shownIcons(), QStringList{"org.example.Chat"});
}
