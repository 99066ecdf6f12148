/*
 * Checks how a notification's text finds its watched app, from cleaning up the text to searching
 * the list. The search runs as two steps: keywordOrPartialMatchingWatchedApp is asked when
 * exactMatchingWatchedApp finds nothing, so each expected name is the outcome of both together.
 */
#include "app/NotificationMatcher.h"

#include <gtest/gtest.h>

namespace {
QList<WatchedApp> apps(std::initializer_list<const char*> names) {
    QList<WatchedApp> list;
    // The name goes in unchanged as the display name, which the search results are compared with.
    for (const char* name : names)
        list.append(WatchedApp{{}, {}, QString("id.") + name, name});
    return list;
}
} // namespace

TEST(NotificationMatcher, NormalisesNotificationTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"Slack Desktop App", "Slack"},
        {"New message from Bob", "Bob"},
        {"New message in Slack", "Slack"},
        {"  Mail  ", "Mail"},
        {"Mail.app", "Mail"},
        {"MyWhatsApp Beta", "WhatsApp"},
        {"App", "App"},
        {"Telegram for Mac", "Telegram"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NotificationMatcher::normalizeNotificationAppName(text), expected) << text;
    // ".app" is taken out of the middle of a name too, not just off its end.
    EXPECT_EQ(NotificationMatcher::bareName(WatchedApp{{}, {}, "t", "Tools.app.Suite"}), "Tools.Suite");
}

TEST(NotificationMatcher, ExactBeforeKeywordBeforePartial) {
    const struct {
        const char* name;
        QList<WatchedApp> list;
        const char* expected;
    } cases[] = {
        {"Mail", apps({"Mail Archive", "Mail"}), "Mail"},
        {"Slack, John, hi", apps({"Messages", "Slack"}), "Slack"},
        {"Notes", apps({"Notes Extra"}), "Notes Extra"},
        {"Discord, Ann, hello", apps({"Discord PTB", "Discord"}), "Discord PTB"},
        {"Firefox, Hi, There", apps({"Chat", "Firefox"}), "Firefox"},
        {"", apps({"Anything"}), nullptr},
        {"Calendar", apps({"Mail", "Notes"}), nullptr},
    };
    // "Mail" passes over Mail Archive, listed first, because a later entry matches exactly.
    // "Discord, Ann, hello" gives Discord PTB although Discord is listed too: there the earlier
    // entry wins.
    for (const auto& c : cases) {
        const auto& candidates = NotificationMatcher::prepare(c.list);
        auto found = NotificationMatcher::exactMatchingWatchedApp(c.name, candidates);
        if (!found) found = NotificationMatcher::keywordOrPartialMatchingWatchedApp(c.name, candidates);
        if (c.expected) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(found->displayName, c.expected) << c.name;
        } else {
            EXPECT_FALSE(found) << c.name;
        }
    }
}
