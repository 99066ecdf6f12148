#pragma once

#include <QList>
#include <QString>
#include <optional>

// One node of the element tree the application walks, shaped like an accessibility tree. A posted
// notification is an application element (role "AXApplication", title = the application's name)
// with one group child (role "AXGroup") that carries the notification itself.
struct AccessibilityElement {
    QString role;
    // The desktop entry or application id of the notifying program; none when unknown.
    std::optional<QString> identifier;
    std::optional<QString> title;
    // "<application name>, <summary>, <body>", without the parts that are empty.
    std::optional<QString> description;
    QList<AccessibilityElement> children;

    bool operator==(const AccessibilityElement& other) const;
};
