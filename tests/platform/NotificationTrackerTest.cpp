/*
 * Builds D-Bus messages by hand and checks how they are decoded and tracked.
 * NotificationMessage::read turns one raw message into a kind and an accessibility element; the
 * first group of tests looks at that result by itself. The fixture's tests pass the decoded
 * message on to a tracker, which answers with the elements created and destroyed. Order matters
 * there: a Notify call has no id until its reply arrives, so a test feeds the call, then the
 * reply, then the closing message.
 */
#include "platform/dbus/NotificationTracker.h"

#include "common/NotificationTestMessages.h"
#include "platform/dbus/NotificationMessage.h"

#include <gtest/gtest.h>

using namespace testmessages;

namespace {

using Kind = NotificationMessage::Kind;

// As the bus would deliver it to a monitor: with the caller's name and the call's serial.
SessionBus::Message from(SessionBus::Message message, const char* sender, quint32 serial = 1) {
    dbus_message_set_sender(message.get(), sender);
    // A reply names the serial of the call it answers, so tests that feed a reply choose the
    // serial here and repeat it in notifyReply.
    dbus_message_set_serial(message.get(), serial);
    return message;
}

// Each test gets a fresh tracker, so ids and serials can be reused from one test to the next.
class NotificationTracking : public testing::Test {
protected:
    QList<NotificationTracker::Change> feed(const SessionBus::Message& message) {
        return tracker.handle(NotificationMessage::read(message.get()));
    }
    // The one element that the message creates.
    AccessibilityElement created(const SessionBus::Message& message) {
        const QList<NotificationTracker::Change> changes = feed(message);
        EXPECT_EQ(changes.size(), 1);
        EXPECT_TRUE(changes.value(0).created);
        // value(0) gives a default element when the list is empty, so a missing change fails the
        // expectations above instead of indexing out of range.
        return changes.value(0).element;
    }
    // Returns the elements that the message removes, empty when it matches nothing. A creation
    // among the changes fails the test.
    QList<AccessibilityElement> destroyed(const SessionBus::Message& message) {
        QList<AccessibilityElement> elements;
        for (const NotificationTracker::Change& change : feed(message)) {
            EXPECT_FALSE(change.created);
            elements.append(change.element);
        }
        return elements;
    }
    NotificationTracker tracker;
};

struct TreeCase {
    const char* name;
    SessionBus::Message message;
    AccessibilityElement expected;
};

TEST(NotificationMessage, EachSourceBecomesAnApplicationWithOneGroup) {
    // Each case overrides the fields it names and keeps the defaults of notify(). The last
    // argument of tree() is the joined text, in which empty parts leave no separator: without a
    // body it is "Firefox, Hi", with nothing but a body "There". GTK messages carry an application
    // id that serves as name and identifier; portal messages carry neither.
    TreeCase cases[] = {
        {"Notify", notify(), tree("Firefox", "firefox", "Hi", "Firefox, Hi, There")},
        {"desktop entry without suffix",
         notify({.hints = {{"desktop-entry", QByteArray("org.gnome.Evolution")}}}),
         tree("Firefox", "org.gnome.Evolution", "Hi", "Firefox, Hi, There")},
        {"desktop entry that is not a string",
         notify({.hints = {{"urgency", 2}, {"desktop-entry", 7}, {"category", QByteArray("im")}}}),
         tree("Firefox", std::nullopt, "Hi", "Firefox, Hi, There")},
        {"empty body", notify({.body = ""}), tree("Firefox", "firefox", "Hi", "Firefox, Hi")},
        {"only a body", notify({.appName = "", .summary = "", .hints = {}}),
         tree(std::nullopt, std::nullopt, std::nullopt, "There")},
        {"nothing at all", notify({.appName = "", .summary = "", .body = "", .hints = {}}),
         tree(std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"GTK",
         gtkAdd("org.gnome.Maps", "route", {{"title", QByteArray("Arrived")}, {"body", QByteArray("Home")}}),
         tree("org.gnome.Maps", "org.gnome.Maps", "Arrived", "org.gnome.Maps, Arrived, Home")},
        {"portal", portalAdd("7", {{"body", QByteArray("B")}, {"priority", 1}, {"title", QByteArray("T")}}),
         tree(std::nullopt, std::nullopt, "T", "T, B")},
    };
    // Not const, because each message is moved out of its case.
    for (TreeCase& test : cases) {
        // The message is a temporary that ends with this statement, so the element compared below
        // must not depend on it.
        const NotificationMessage read =
            NotificationMessage::read(from(std::move(test.message), ":1.5").get());
        EXPECT_EQ(read.kind, Kind::Posted) << test.name;
        EXPECT_EQ(read.element, test.expected) << test.name;
    }
}

TEST(NotificationMessage, TextsAreCutAtACharacterBoundary) {
    const QString euros(3000, QChar(0x20AC)); // three bytes each in UTF-8
    const QByteArray huge(1 << 20, 'x');
    const NotificationMessage read = NotificationMessage::read(
        notify({.appName = huge, .summary = euros.toUtf8(), .body = huge, .hints = {{"desktop-entry", huge}}})
            .get());
    // The division drops a partial character: a cap of 1000 bytes, for instance, would leave 333
    // euro signs, 999 bytes, and not a broken 334th.
    const QString cappedEuros(NotificationMessage::maxTextBytes / 3, QChar(0x20AC));
    const QString cappedHuge(NotificationMessage::maxTextBytes, 'x');
    EXPECT_EQ(read.element.title, cappedHuge);
    // The joined text is built from the parts already cut and is not cut again, so it may be
    // longer than maxTextBytes.
    EXPECT_EQ(read.element.children.value(0),
              tree(cappedHuge, cappedHuge, cappedEuros, cappedHuge + ", " + cappedEuros + ", " + cappedHuge)
                  .children.value(0));
}

struct MalformedCase {
    const char* name;
    SessionBus::Message message;
};

MalformedCase notifyWithAnIntegerAppName() {
    SessionBus::Message message = freedesktopCall("Notify");
    appendInt32(message, 5);
    appendUint32(message, 0);
    for (const char* text : {"", "Hi", "There"})
        appendString(message, text);
    return {"Notify with an integer app name", std::move(message)};
}

// The five arguments present have the right types; the actions, hints and timeout that should
// follow are absent.
MalformedCase notifyWithoutHintsOrTimeout() {
    SessionBus::Message message = freedesktopCall("Notify");
    appendString(message, "Firefox");
    appendUint32(message, 0);
    for (const char* text : {"", "Hi", "There"})
        appendString(message, text);
    return {"Notify cut short", std::move(message)};
}

// Everything before the added string is valid, so the reader has to notice that arguments remain
// after the last one it expects.
MalformedCase withExtraArgument(const char* name, SessionBus::Message message) {
    appendString(message, "extra");
    return {name, std::move(message)};
}

// The id must be an unsigned integer; text that spells a number is not converted.
MalformedCase closeWithAString() {
    SessionBus::Message message = freedesktopCall("CloseNotification");
    appendString(message, "42");
    return {"CloseNotification with a string", std::move(message)};
}

MalformedCase portalAddWithoutEntries() {
    SessionBus::Message message = portalCall("AddNotification");
    appendString(message, "7");
    appendString(message, "title");
    return {"portal AddNotification with a string for the entries", std::move(message)};
}

TEST(NotificationMessage, ArgumentsOfUnexpectedTypesOrCountsAreMalformed) {
    MalformedCase cases[] = {
        notifyWithAnIntegerAppName(),
        notifyWithoutHintsOrTimeout(),
        withExtraArgument("Notify with one argument too many", notify()),
        withExtraArgument("GTK AddNotification with one argument too many", gtkAdd("a", "b", {})),
        closeWithAString(),
        portalAddWithoutEntries(),
        {"CloseNotification without arguments", freedesktopCall("CloseNotification")},
        {"GTK RemoveNotification without arguments", gtkCall("RemoveNotification")},
    };
    for (MalformedCase& test : cases) {
        NotificationTracker tracker;
        const NotificationMessage read =
            NotificationMessage::read(from(std::move(test.message), ":1.5").get());
        EXPECT_EQ(read.kind, Kind::Malformed) << test.name;
        // A malformed message must also leave the tracker without any change to report.
        EXPECT_TRUE(tracker.handle(read).isEmpty()) << test.name;
    }
}

// The daemon's other methods and their replies are ordinary traffic, not junk.
TEST(NotificationMessage, OtherMethodsAndRepliesAreUnrelated) {
    SessionBus::Message capabilitiesReply(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN));
    appendString(capabilitiesReply, "body");
    EXPECT_EQ(NotificationMessage::read(freedesktopCall("GetCapabilities").get()).kind, Kind::Unrelated);
    EXPECT_EQ(NotificationMessage::read(capabilitiesReply.get()).kind, Kind::Unrelated);
}

// Call 7 from :1.5 is answered with id 42, so closing 41 finds nothing. The closing signal comes
// from another sender, :1.2, and still matches, since the id decides. A second close for the same
// id must not report the element again.
TEST_F(NotificationTracking, ClosingTheIdThatTheDaemonAssignedDestroysTheElementOnce) {
    const AccessibilityElement element = created(from(notify(), ":1.5", 7));
    EXPECT_TRUE(feed(notifyReply(":1.5", 7, 42)).isEmpty());
    EXPECT_TRUE(destroyed(closeNotification(41)).isEmpty());
    EXPECT_EQ(destroyed(from(notificationClosed(42), ":1.2")), QList{element});
    EXPECT_TRUE(destroyed(closeNotification(42)).isEmpty()) << "already gone";
}

// Two callers share serial 7, and one caller has two calls open. The replies arrive in the
// opposite order to the calls, so matching by order, by serial alone or by caller alone could give
// an id to the wrong element.
TEST_F(NotificationTracking, RepliesAreMatchedByCallerAndSerial) {
    const AccessibilityElement fromFive = created(from(notify({.summary = "five"}), ":1.5", 7));
    const AccessibilityElement fromSix = created(from(notify({.summary = "six"}), ":1.6", 7));
    created(from(notify({.summary = "five again"}), ":1.5", 8));
    feed(notifyReply(":1.6", 7, 1));
    feed(notifyReply(":1.5", 7, 2));
    EXPECT_EQ(destroyed(closeNotification(2)), QList{fromFive});
    EXPECT_EQ(destroyed(closeNotification(1)), QList{fromSix});
}

TEST_F(NotificationTracking, AReplacementDestroysTheNotificationItReplaces) {
    const AccessibilityElement first = created(from(notify({.summary = "first"}), ":1.5", 1));
    feed(notifyReply(":1.5", 1, 9));
    const QList<NotificationTracker::Change> changes =
        feed(from(notify({.replacesId = 9, .summary = "second"}), ":1.5", 2));
    // The destruction comes before the creation. This is an assertion because the lines below
    // index both changes.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes[0].created);
    EXPECT_EQ(changes[0].element, first);
    EXPECT_TRUE(changes[1].created);
    // The reply assigns id 9 again, which must now lead to the second element and no longer to the
    // first.
    feed(notifyReply(":1.5", 2, 9));
    EXPECT_EQ(destroyed(closeNotification(9)), QList{changes[1].element});
}

TEST_F(NotificationTracking, GtkNotificationsAreKeyedByApplicationAndId) {
    created(gtkAdd("org.example.A", "x", {{"title", QByteArray("old")}}));
    const AccessibilityElement old = created(gtkAdd("org.example.B", "x", {{"title", QByteArray("old")}}));
    const QList<NotificationTracker::Change> changes =
        feed(gtkAdd("org.example.B", "x", {{"title", QByteArray("new")}}));
    ASSERT_EQ(changes.size(), 2) << "the same id again replaces the notification";
    EXPECT_EQ(changes[0].element, old);
    // The id "x" exists under two other applications, so a match by id alone would remove one of
    // theirs.
    EXPECT_TRUE(destroyed(gtkRemove("org.example.C", "x")).isEmpty());
    EXPECT_EQ(destroyed(gtkRemove("org.example.B", "x")), QList{changes[1].element});
    EXPECT_EQ(destroyed(gtkRemove("org.example.A", "x")).size(), 1);
}

TEST_F(NotificationTracking, PortalNotificationsAreKeyedByCallerAndId) {
    created(from(portalAdd("x", {{"title", QByteArray("five")}}), ":1.5"));
    const AccessibilityElement fromSix =
        created(from(portalAdd("x", {{"title", QByteArray("six")}}), ":1.6"));
    EXPECT_EQ(destroyed(from(portalRemove("x"), ":1.6")), QList{fromSix});
    // The entry of :1.5 with the same id is still there, and a second removal by :1.6 must not
    // take it.
    EXPECT_TRUE(destroyed(from(portalRemove("x"), ":1.6")).isEmpty());
}

TEST_F(NotificationTracking, OnlyTheMostRecentNotificationsAreRemembered) {
    // The bound is inclusive, so capacity + 1 notifications are added, with ids from 0 to
    // capacity. The last one pushes out id 0 and leaves id 1 as the oldest. As created() expects
    // exactly one change, forgetting an old entry must not be reported as a destruction.
    for (qsizetype i = 0; i <= NotificationTracker::capacity; ++i)
        created(gtkAdd("app", QByteArray::number(i), {}));
    EXPECT_TRUE(destroyed(gtkRemove("app", "0")).isEmpty());
    EXPECT_EQ(destroyed(gtkRemove("app", "1")).size(), 1);
    EXPECT_EQ(destroyed(gtkRemove("app", QByteArray::number(NotificationTracker::capacity))).size(), 1);
}

} // namespace
