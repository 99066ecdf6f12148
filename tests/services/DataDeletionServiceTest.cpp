/*
 * Exercises the data deletion request from the call to its effects: the HTTP exchange, the hourly
 * limit kept as a list of dates in UserDefaults, and the switch of analytics consent in the
 * settings. The service receives its address, identity and clock from outside, so a fixed time
 * makes the waiting minutes exact. Tests seed the log with ages in seconds, send a request to a
 * loopback server, and compare the result, the log and the number of requests sent. An accepted
 * request is logged and turns consent off, while a refused one leaves the log as it was.
 */
#include "services/DataDeletionService.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/PlistDateList.h"
#include "platform/common/UserDefaults.h"
#include "services/ServiceConfig.h"
#include "services/StoredDates.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The clock of every service here. Log entries are placed relative to it, so results do not depend
// on when or how long the tests run.
const QDateTime now(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

class Deletion : public ::testing::Test {
protected:
    // The identity is captured by value because the returned service outlives this function's
    // parameter.
    DataDeletionService service(QString identity = QStringLiteral("id-7")) {
        return DataDeletionService(
            server.url().toString(), [identity] { return identity; }, [] { return now; });
    }
    // Turns the callback into a return value by running the event loop until it fires. If it never
    // does, the expectation fails and invalidResponse stands in, so reading an empty optional is
    // avoided.
    DataDeletionService::Result request(DataDeletionService deletion) {
        std::optional<DataDeletionService::Result> result;
        deletion.requestDataDeletion([&](const DataDeletionService::Result& r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(DataDeletionService::Result{DataDeletionError::invalidResponse()});
    }
    // Log entries that many seconds before now.
    static void logRequests(std::initializer_list<int> secondsAgo) {
        QList<QDateTime> dates;
        for (int ago : secondsAgo)
            dates.append(now.addSecs(-ago));
        StoredDates::save(DataDeletionService::requestLogKey, dates);
    }

    TempEnv env;
    LoopbackHttpServer server;
};
} // namespace

TEST_F(Deletion, OutcomesOfTheRequest) {
    struct Case {
        const char* name;
        std::optional<int> status; // none: nothing listens
        QString identity;
        std::initializer_list<int> log;
        std::optional<DataDeletionError::Kind> error;
        QString text;
        int logged; // entries in the log afterwards
        int sent;
    };
    // Five requests within an hour reach the limit, and the oldest decides the wait. An entry 3541
    // s old leaves 59 s, shown as 1 minute, and one 600 s old leaves 3000 s, which is 50 minutes.
    // At exactly 3600 s an entry has expired: four remain, the request goes out, and the log is
    // back at five.
    const Case cases[] = {
        {"accepted", 200, "id-7", {}, std::nullopt, {}, 1, 1},
        {"accepted with no content", 204, "id-7", {100, 200, 300, 400}, std::nullopt, {}, 5, 1},
        {"refused by the service",
         429,
         "id-7",
         {},
         DataDeletionError::Kind::rateLimited,
         "Please wait 60 minutes before requesting again.",
         0,
         1},
        {"server error",
         500,
         "id-7",
         {},
         DataDeletionError::Kind::serverError,
         "Server error (code 500). Please try again later.",
         0,
         1},
        {"no answer",
         std::nullopt,
         "id-7",
         {},
         DataDeletionError::Kind::networkError,
         "Unable to connect. Check your internet connection.",
         0,
         0},
        {"no identity",
         200,
         "",
         {},
         DataDeletionError::Kind::noUserIdentifier,
         "No user data found to delete.",
         0,
         0},
        {"local limit, oldest 59 min 1 s ago",
         200,
         "id-7",
         {3541, 60, 50, 40, 30},
         DataDeletionError::Kind::rateLimited,
         "Please wait 1 minute before requesting again.",
         5,
         0},
        {"local limit, oldest 10 min ago",
         200,
         "id-7",
         {600, 60, 50, 40, 30},
         DataDeletionError::Kind::rateLimited,
         "Please wait 50 minutes before requesting again.",
         5,
         0},
        {"a request an hour old no longer counts",
         200,
         "id-7",
         {3600, 60, 50, 40, 30},
         std::nullopt,
         {},
         5,
         1},
    };
    for (const Case& c : cases) {
        // A fresh environment and server for each row. Otherwise the log entry of one accepted
        // request would count towards the limit of the next row.
        TempEnv caseEnv;
        LoopbackHttpServer caseServer;
        logRequests(c.log);
        if (c.status) caseServer.queue({*c.status});
        // Rows without a status go to a port where nothing listens, so the row's own server must
        // stay at zero requests.
        const QString base = c.status ? caseServer.url().toString() : QStringLiteral("http://127.0.0.1:1");
        DataDeletionService deletion(
            base, [&] { return c.identity; }, [] { return now; });
        const auto result = request(deletion);
        // Has to be an ASSERT, since the lines below dereference the error whenever the row
        // expects one.
        ASSERT_EQ(result.error.has_value(), c.error.has_value()) << c.name;
        if (c.error) {
            EXPECT_EQ(result.error->kind, *c.error) << c.name;
            EXPECT_EQ(result.error->errorDescription(), c.text) << c.name;
        }
        // Only accepted requests are added. A 429, a 500 or a lost connection leaves the log
        // empty, so a failed try does not use up the allowance.
        EXPECT_EQ(deletion.recentDeletionRequests().size(), c.logged) << c.name;
        EXPECT_EQ(caseServer.requests.size(), c.sent) << c.name;
    }
}

TEST_F(Deletion, TheRequestCarriesTheIdentityAndVersion) {
    ServiceConfig::setAppVersion({QStringLiteral("1.4.2"), QStringLiteral("318.abc")});
    ASSERT_FALSE(request(service()).error);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path(), "/deletion");
    EXPECT_EQ(server.requests[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(server.requests[0].body).object(),
              (QJsonObject{{"posthog_distinct_id", "id-7"},
                           {"request_type", "data_deletion"},
                           {"app_version", "1.4.2"}}));
    // QJsonObject keeps its keys sorted, which makes the body's exact bytes predictable. A missing
    // version is sent as an empty string and not left out.
    EXPECT_EQ(DataDeletionService::requestBody("x", {}),
              R"({"app_version":"","posthog_distinct_id":"x","request_type":"data_deletion"})");
}

TEST_F(Deletion, MinutesAndTheLogAtTheirEdges) {
    DataDeletionService deletion = service();
    // With an empty log there is nothing to wait for.
    EXPECT_EQ(deletion.minutesUntilDeletionAllowed(), 0);
    logRequests({3599, 3000, 2000, 1000, 10});
    EXPECT_EQ(deletion.minutesUntilDeletionAllowed(), 1) << "one second left rounds up to a minute";
    // 3600 - 3539 leaves 61 s, just over one minute, and the second begun minute counts in full.
    logRequests({3539, 3000, 2000, 1000, 10});
    EXPECT_EQ(deletion.minutesUntilDeletionAllowed(), 2) << "61 seconds give 2";
    // 400 days ahead. The wait is a full hour from now, although the entry 3000 s old alone would
    // leave 600 s, or 10 minutes. It must not grow to 400 days.
    logRequests({-400 * 86400, 3000, 2000, 1000, 10});
    EXPECT_EQ(deletion.minutesUntilDeletionAllowed(), 60) << "a request logged in the future counts as now";

    UserDefaults::setValue(DataDeletionService::requestLogKey,
                           QByteArray("<plist><array><date>2026-03-01T09:00:00Z</date>"
                                      "<string>x</string></array></plist>"));
    EXPECT_TRUE(deletion.recentDeletionRequests().isEmpty()) << "a foreign element spoils the whole log";
    // 7200 s and 5000 s lie beyond the hour and 30 s within it, so recording keeps one old entry
    // and appends the present time.
    logRequests({7200, 5000, 30});
    deletion.recordDeletionRequest();
    // Reads the stored bytes themselves, because recentDeletionRequests() gives only recent
    // entries and would hide old ones left in the log.
    EXPECT_EQ(PlistDateList::fromData(UserDefaults::value(DataDeletionService::requestLogKey).toByteArray()),
              (QList<QDateTime>{now.addSecs(-30), now}))
        << "recording rewrites the log without old entries";
}

// A log edited by hand as an XML list, each date followed by a line end, limits requests as the written one.
TEST_F(Deletion, AnXmlLogWithALineEndAfterEachDateLimitsAsTheWrittenOne) {
    // The line end sits inside the date element, before its closing tag, so the parser has to cope
    // with it as part of the date's text.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<array>\n";
        for (const int minutes : {5, 4, 3, 2, 1})
            xml += "<date>" + now.addSecs(-60 * minutes).toString(Qt::ISODate).toLatin1() + end + "</date>\n";
        UserDefaults::setValue(DataDeletionService::requestLogKey, xml + "</array>\n</plist>\n");
        // The line end is printed as hex because it would be invisible in a failure message.
        EXPECT_EQ(service().recentDeletionRequests().size(), 5) << QByteArray(end).toHex().constData();
        // The oldest of the five entries is 5 minutes old, which leaves 60 - 5 = 55.
        EXPECT_EQ(service().minutesUntilDeletionAllowed(), 55) << QByteArray(end).toHex().constData();
    }
}

TEST_F(Deletion, AnAcceptedRequestSwitchesAnalyticsOffOnce) {
    // All three start as true, so the test can tell the two consents that are withdrawn from the
    // marketing one that must stay.
    AppConfig::shared().saveSettings([](Settings& s) {
        s.analyticsOptedIn = true;
        s.experimentalFeaturesOptedIn = true;
        s.emailMarketingOptedIn = true;
    });
    int posted = 0;
    const auto token = NotificationCenter::defaultCenter().observe(
        NotificationNames::analyticsConsentDidChange, [&] { ++posted; });
    const auto result = request(service());
    ASSERT_FALSE(result.error);
    EXPECT_TRUE(result.optOutSaved);
    // Two settings change, yet observers hear of it a single time.
    EXPECT_EQ(posted, 1);
    const Settings stored = AppConfig::shared().loadSettings();
    EXPECT_EQ(stored.analyticsOptedIn, false);
    EXPECT_EQ(stored.experimentalFeaturesOptedIn, false);
    EXPECT_EQ(stored.emailMarketingOptedIn, true);
    // The consent date comes from the service's clock, written in UTC.
    EXPECT_EQ(stored.privacyConsentDate, QStringLiteral("2026-03-01T09:30:00Z"));
}

TEST_F(Deletion, AnUnwritableSettingsFileKeepsAnalyticsOffAndSaysSo) {
    // The settings folder lies under a plain file, so nothing can be written.
    QFile blocker(env.root() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.set("XDG_CONFIG_HOME", (env.root() + "/blocker/config").toUtf8());
    int posted = 0;
    const auto token = NotificationCenter::defaultCenter().observe(
        NotificationNames::analyticsConsentDidChange, [&] { ++posted; });
    const auto result = request(service());
    // The outcome of the request and the outcome of the save are reported apart: the error stays
    // empty, and optOutSaved alone tells of the failed write.
    ASSERT_FALSE(result.error) << "the service accepted";
    EXPECT_FALSE(result.optOutSaved);
    // Observers are told even though the save failed, so they can act on the withdrawn consent in
    // this run.
    EXPECT_EQ(posted, 1);
    // Looks at the settings in memory, the one place where the choice can be held while the file
    // cannot be written.
    EXPECT_EQ(AppConfig::shared().settings.analyticsOptedIn, false);
}
