#pragma once

#include "platform/common/AccessibilityElement.h"
#include "platform/dbus/NotificationMessage.h"
#include "platform/dbus/RecentElements.h"

#include <QList>

// Turns monitored messages into created and destroyed elements. It remembers recent notifications,
// so that a close, which names only an id, destroys the very element that the post created.
class NotificationTracker {
public:
    struct Change {
        bool created;
        AccessibilityElement element;
    };

    static constexpr qsizetype capacity = 256;

    QList<Change> handle(const NotificationMessage& message);
    // Forgets everything, for when the ids it knows stop meaning anything (a new bus).
    void clear();

private:
    QList<Change> post(const NotificationMessage& message);
    QList<Change> assignId(const NotificationMessage& message);
    QList<Change> withdraw(const NotificationMessage& message);

    RecentElements awaitingId{capacity};
    RecentElements live{capacity};
};
