#pragma once

#include <QString>

// What the feedback form hands to the delivery.
struct FeedbackData {
    QString name;
    QString email;
    QString message;
    bool includeDiagnostics = false;
    QString posthogDistinctID;
};
