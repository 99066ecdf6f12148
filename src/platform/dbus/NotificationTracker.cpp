/*
 * Turns each notification message into the elements it ends and begins, the ended ones first. A
 * posted element whose id is not known yet waits in `awaitingId` under the message's key;
 * assignId() moves it to `live` under its id, where a later withdrawal or replacement finds it.
 * Destroyed elements are reported out of `live` alone.
 */
#include "platform/dbus/NotificationTracker.h"

namespace {

void appendDestroyed(QList<NotificationTracker::Change>& changes,
                     std::optional<AccessibilityElement> element) {
    if (element) changes.append({false, std::move(*element)});
}

} // namespace

QList<NotificationTracker::Change> NotificationTracker::handle(const NotificationMessage& message) {
    switch (message.kind) {
    case NotificationMessage::Kind::Posted:
        return post(message);
    case NotificationMessage::Kind::IdAssigned:
        return assignId(message);
    case NotificationMessage::Kind::Withdrawn:
        return withdraw(message);
    case NotificationMessage::Kind::Unrelated:
    case NotificationMessage::Kind::Malformed:
        break;
    }
    return {};
}

void NotificationTracker::clear() {
    awaitingId.clear();
    live.clear();
}

// A notification that replaces another, or reuses its key, ends the old one first.
QList<NotificationTracker::Change> NotificationTracker::post(const NotificationMessage& message) {
    QList<Change> changes;
    // Taken out before the new element goes in: when a post replaces key 7 under key 7, the put
    // below finds nothing left there, so one destruction is reported, not two.
    if (!message.replacedKey.isEmpty()) appendDestroyed(changes, live.take(message.replacedKey));
    if (message.awaitsId)
        awaitingId.put(message.key, message.element);
    else
        appendDestroyed(changes, live.put(message.key, message.element));
    changes.append({true, message.element});
    return changes;
}

QList<NotificationTracker::Change> NotificationTracker::assignId(const NotificationMessage& message) {
    QList<Change> changes;
    // No creation is reported here, since post() already did that. An element no longer waiting
    // yields no change.
    if (std::optional<AccessibilityElement> element = awaitingId.take(message.key))
        appendDestroyed(changes, live.put(message.assignedKey, std::move(*element)));
    return changes;
}

QList<NotificationTracker::Change> NotificationTracker::withdraw(const NotificationMessage& message) {
    QList<Change> changes;
    // A key that is unknown, forgotten or withdrawn before yields an empty list.
    appendDestroyed(changes, live.take(message.key));
    return changes;
}
