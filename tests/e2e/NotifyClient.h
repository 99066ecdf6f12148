#pragma once

#include <QString>

// Posts desktop notifications on the session bus the way applications do. No notification daemon is
// needed: the call is sent and not waited for.
class NotifyClient {
public:
    static bool notify(const QString& appName, const QString& summary, const QString& body);
};
