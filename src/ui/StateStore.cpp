/*
 * Runs attached handlers after values change, in rounds, until none is stale or maxRounds is
 * reached. A change emits valueChanged at once, while the handlers wait for settle. It comes from
 * the event loop or, when a Change is open, from the end of the outermost one. The flags posted
 * and settling and the counter changeDepth keep these ways from overlapping.
 */
#include "ui/StateStore.h"

#include "platform/common/Log.h"

#include <algorithm>

// Shared by the store's list and the Handler given to the caller. A Handler that goes away just
// clears attached; settle drops the entry later.
struct StateStore::Handler::Entry {
    const Cell* cell;
    std::function<bool()> stale;
    std::function<void()> run;
    std::function<void()> markHandled;
    bool attached = true;
};

StateStore::Handler& StateStore::Handler::operator=(Handler&& other) noexcept {
    if (this != &other) {
        if (entry) entry->attached = false;
        entry = std::move(other.entry);
    }
    return *this;
}

StateStore::Handler::~Handler() {
    if (entry) entry->attached = false;
}

StateStore::Change::Change(StateStore& store)
    : store(store) {
    ++store.changeDepth;
}

StateStore::Change::~Change() {
    // Nested Changes count 1, 2, 1, 0, so handlers run once, when the outermost one ends.
    if (--store.changeDepth == 0) store.settle();
}

StateStore::StateStore(QObject* parent)
    : QObject(parent) {}

StateStore::~StateStore() = default;

StateStore::Handler StateStore::attach(const Cell* cell, std::function<bool()> stale,
                                       std::function<void()> run, std::function<void()> markHandled) {
    auto entry = std::make_shared<Handler::Entry>(
        Handler::Entry{cell, std::move(stale), std::move(run), std::move(markHandled)});
    entries.push_back(entry);
    return Handler(std::move(entry));
}

void StateStore::silently(const std::function<void()>& assign) {
    ++silentDepth;
    assign();
    if (--silentDepth > 0) return;
    // Waits for the outermost silent assignment, then marks only handlers of cells that changed
    // during it; others that are stale still get their run.
    for (const auto& entry : entries)
        if (entry->attached && silentCells.contains(entry->cell)) entry->markHandled();
    silentCells.clear();
}

void StateStore::changed(const Cell* cell) {
    if (silentDepth > 0) silentCells.insert(cell);
    emit valueChanged();
    schedule();
}

void StateStore::schedule() {
    // Nothing to post when a call is already queued, when the running rounds will see the change,
    // or when the open Change will settle it.
    if (posted || settling || changeDepth > 0) return;
    posted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A settle() called meanwhile has done what this was for.
            if (posted) settle();
        },
        Qt::QueuedConnection);
}

void StateStore::settle() {
    // A handler that opens and closes a Change gets here during a round; the loop already running
    // picks up what it changed.
    if (settling) return;
    posted = false;
    settling = true;
    const auto stale = [this] {
        return std::any_of(entries.cbegin(), entries.cend(),
                           [](const auto& entry) { return entry->attached && entry->stale(); });
    };
    // If the second handler changes the first one's value, the first runs again in the next round.
    for (int round = 0; round < maxRounds && stale(); ++round) {
        // Handlers attached during a round join at the end; their first value counts as handled.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The handler may attach others or destroy its own Handler while it runs, so the walk
            // goes by index and holds a share of the entry.
            const std::shared_ptr<Handler::Entry> entry = entries[i];
            if (entry->attached && entry->stale()) entry->run();
        }
    }
    settling = false;
    // Entries are removed only here, after the rounds, so the indexes above stay valid.
    std::erase_if(entries, [](const auto& entry) { return !entry->attached; });
    if (stale()) {
        static const Log log(Log::appSubsystem(), QStringLiteral("StateStore"));
        log.warning(QStringLiteral("Change handlers were still changing values after %1 rounds; the rest "
                                   "waits for the next change.")
                        .arg(maxRounds));
    }
}
