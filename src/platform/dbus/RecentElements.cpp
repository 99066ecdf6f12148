/*
 * A bounded store in which `elements` and `oldestFirst` hold the same keys, so every insertion and
 * removal must touch both.
 */
#include "platform/dbus/RecentElements.h"

RecentElements::RecentElements(qsizetype capacity)
    : capacity(capacity) {}

std::optional<AccessibilityElement> RecentElements::put(const QString& key, AccessibilityElement element) {
    // Taking the key out first frees its place, so renewing a key in a full store evicts nothing
    // and makes that key the newest.
    std::optional<AccessibilityElement> previous = take(key);
    if (oldestFirst.size() >= capacity) elements.remove(oldestFirst.takeFirst());
    elements.insert(key, std::move(element));
    oldestFirst.append(key);
    return previous;
}

std::optional<AccessibilityElement> RecentElements::take(const QString& key) {
    const auto found = elements.constFind(key);
    if (found == elements.cend()) return std::nullopt;
    AccessibilityElement element = *found;
    elements.erase(found);
    oldestFirst.removeOne(key);
    return element;
}

void RecentElements::clear() {
    elements.clear();
    oldestFirst.clear();
}
