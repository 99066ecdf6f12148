// libatspi first: its GLib headers use names that Qt defines as macros.
#include "e2e/HeardEvents.h"

#include <algorithm>
#include <atspi/atspi.h>
#include <set>
#include <utility>

namespace {
constexpr char everyElementEvent[] = "object:";
} // namespace

// Registration comes last, once both members are set, because note is handed this object as its
// data and reads processId for each event. The listener keeps that pointer, so the object must
// stay at one address.
HeardEvents::HeardEvents(qint64 processId)
    : processId(processId)
    , listener(atspi_event_listener_new(note, this, nullptr)) {
    atspi_event_listener_register(listener, everyElementEvent, nullptr);
}

// Deregisters with the same string as the registration and before the reference goes, so that no
// later event reaches note with a destroyed object.
HeardEvents::~HeardEvents() {
    atspi_event_listener_deregister(listener, everyElementEvent, nullptr);
    g_object_unref(listener);
}

void HeardEvents::note(AtspiEvent* event, void* data) {
    auto* self = static_cast<HeardEvents*>(data);
    GError* error = nullptr;
    // The error is read only after the call that may set it, so a process id from a failed
    // question is not trusted. It also leaves the error null for the next question, as GLib
    // requires.
    if (event->source && qint64(atspi_accessible_get_process_id(event->source, &error)) == self->processId &&
        !error) {
        // Asked afresh each time, as a reader that keeps nothing would.
        if (AtspiAccessible* program = atspi_accessible_get_application(event->source, &error)) {
            atspi_accessible_set_cache_mask(program, ATSPI_CACHE_NONE);
            g_object_unref(program);
        }
        // Freeing the event below drops its own reference to the source, so the node gets one of
        // its own.
        self->heard.emplace_back(QString::fromUtf8(event->type),
                                 AccessibleNode(static_cast<AtspiAccessible*>(g_object_ref(event->source))));
    }
    if (error) g_error_free(error);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Runs GLib's default context without blocking until nothing is pending. An event still on its way
// is missed, so a caller who expects one has to ask again.
void HeardEvents::handleArrived() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool HeardEvents::heardFrom(const QString& type, const AccessibleNode& source) {
    return timesHeardFrom(type, source) > 0;
}

// Leaves the list as it is, so the count runs from construction or from the last
// fromUnlistedSources, which empties it.
std::size_t HeardEvents::timesHeardFrom(const QString& type, const AccessibleNode& source) {
    handleArrived();
    return std::count_if(heard.begin(), heard.end(),
                         [&](const auto& event) { return event.first == type && event.second == source; });
}

std::vector<std::string> HeardEvents::fromUnlistedSources() {
    handleArrived();
    std::vector<std::string> unlisted;
    std::set<AtspiAccessible*> asked;
    // Each question below lets libatspi hand over events that arrive meanwhile, which add to the list.
    const std::vector<std::pair<QString, AccessibleNode>> events = std::exchange(heard, {});
    for (const auto& [type, source] : events) {
        // The first event of an element decides: three from one unlisted element give one line,
        // with the first one's type.
        if (!asked.insert(source.object.get()).second || source.listedByParent()) continue;
        const std::optional<AccessibleNode> parent = source.parent();
        unlisted.push_back(type.toStdString() + " from " + source.described() + " at " +
                           std::to_string(source.indexInParent()) + " in " +
                           (parent ? parent->described() : std::string("nothing")));
    }
    return unlisted;
}
