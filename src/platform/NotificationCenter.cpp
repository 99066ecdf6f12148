/*
 * Delivers named notifications synchronously, on the thread that calls post(). The center holds
 * only weak references, so an observer lasts as long as the entry its Token shares.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

struct NotificationCenter::Token::Entry {
    QString name;
    Handler handler;
};

NotificationCenter::Token::~Token() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::observe(const QString& name, Handler handler) {
    auto entry = std::make_shared<Token::Entry>(Token::Entry{name, std::move(handler)});
    std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
    observers.push_back(entry);
    return Token(std::move(entry));
}

void NotificationCenter::post(const QString& name) {
    // Handlers may observe or drop tokens while we deliver, so walk a snapshot.
    const auto snapshot = observers;
    for (const auto& weak : snapshot) {
        // The locked pointer keeps the entry alive while its handler runs, even if that handler
        // drops its own token.
        if (const auto entry = weak.lock(); entry && entry->name == name) entry->handler();
    }
}
