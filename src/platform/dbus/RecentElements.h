#pragma once

#include "platform/common/AccessibilityElement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Elements by key, forgetting the oldest once more than `capacity` are held: whoever posts
// notifications that are never closed must not make this grow without end.
class RecentElements {
public:
    explicit RecentElements(qsizetype capacity);

    // Returns the element that was held under `key` before.
    std::optional<AccessibilityElement> put(const QString& key, AccessibilityElement element);
    std::optional<AccessibilityElement> take(const QString& key);
    void clear();

private:
    qsizetype capacity;
    QHash<QString, AccessibilityElement> elements;
    QList<QString> oldestFirst;
};
