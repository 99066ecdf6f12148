#pragma once

#include "e2e/AccessibleNode.h"

#include <QString>
#include <utility>
#include <vector>

typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

// What a screen reader hears from one program while it listens to every event of its elements
// ("object:…"), from construction on. Listening also makes the program send them: Qt's bridge sends only
// the events some reader listens for.
class HeardEvents {
public:
    explicit HeardEvents(qint64 processId);
    ~HeardEvents();
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    // Handles what has arrived so far, then says each event heard whose source its parent does not list
    // where the source says it stands (its type, role, name and that place), once a source; empties
    // what was heard.
    std::vector<std::string> fromUnlistedSources();
    // Handles what has arrived so far, then says whether an event of that type came from that element.
    bool heardFrom(const QString& type, const AccessibleNode& source);
    // The same, how many came.
    std::size_t timesHeardFrom(const QString& type, const AccessibleNode& source);

private:
    void handleArrived();
    static void note(AtspiEvent* event, void* data);

    qint64 processId;
    AtspiEventListener* listener;
    std::vector<std::pair<QString, AccessibleNode>> heard;
};
