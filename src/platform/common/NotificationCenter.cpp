/*
 * Delivers named notifications by direct calls: post() runs the matching handlers before it
 * returns. The center keeps only weak references and the Token the lasting one, so dropping a
 * token ends its observation.
 */
#include "platform/common/NotificationCenter.h"

#include <algorithm>

struct NotificationCenter::Token::Entry {
    QString name;
    Handler handler;
    const void* object;
};

NotificationCenter::Token::~Token() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::observe(const QString& name, Handler handler,
                                                      const void* object) {
    auto entry = std::make_shared<Token::Entry>(Token::Entry{name, std::move(handler), object});
    std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
    observers.push_back(entry);
    return Token(std::move(entry));
}

void NotificationCenter::post(const QString& name, const void* object) {
    // Handlers may observe or drop tokens while we deliver, so walk a snapshot.
    const auto snapshot = observers;
    for (const auto& weak : snapshot) {
        // The lock keeps a handler alive while it runs, even if it drops its own token; one
        // dropped earlier in this walk is skipped.
        const auto entry = weak.lock();
        if (entry && entry->name == name && (!entry->object || entry->object == object)) entry->handler();
    }
}
