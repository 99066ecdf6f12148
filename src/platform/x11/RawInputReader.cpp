/*
 * A dedicated thread blocks in xcb for events, gathers them into bursts, and either settles a
 * burst through the follower or queues it under the lock and signals an eventfd. The main thread
 * drains the queue with take() and reports back with caughtUp(). Until then the burst counters
 * keep the follower out, which preserves the order of events. Shutdown travels the same road: the
 * destructor sends a client message that the thread meets in its own event stream, then joins.
 */
#include "platform/x11/RawInputReader.h"

#include "platform/x11/PointerConnection.h"

#include <algorithm>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

std::unique_ptr<RawInputReader> RawInputReader::start(std::shared_ptr<PointerConnection> connection,
                                                      MotionTest isMotion) {
    std::unique_ptr<RawInputReader> reader(new RawInputReader(std::move(connection), std::move(isMotion)));
    if (!reader->begin()) return nullptr;
    return reader;
}

RawInputReader::RawInputReader(std::shared_ptr<PointerConnection> shared, MotionTest motionTest)
    : connection(std::move(shared))
    , isMotion(std::move(motionTest)) {}

bool RawInputReader::begin() {
    // Non-blocking, so take() returns at once when no signal is pending.
    ready = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (ready < 0) return false;
    xcb_connection_t* x = connection->get();
    // A ClientMessage sent with no event mask goes to the window's creator: this connection, which
    // wakes the thread to end it.
    stopWindow = xcb_generate_id(x);
    xcb_create_window(x, 0, stopWindow, connection->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(x);
    // Set before the thread exists, so it is already in force when the thread first waits; a
    // failed start takes it back.
    connection->setReadOnThread(true);
    try {
        thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        connection->setReadOnThread(false);
        return false;
    }
    return true;
}

RawInputReader::~RawInputReader() {
    xcb_connection_t* x = connection->get();
    if (thread.joinable()) {
        xcb_client_message_event_t stop{};
        stop.response_type = XCB_CLIENT_MESSAGE;
        stop.format = 32;
        stop.window = stopWindow;
        xcb_send_event(x, 0, stopWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
        xcb_flush(x);
        // The join comes before the window and the descriptor go, because run() compares against
        // stopWindow and may still write to ready.
        thread.join();
    }
    connection->setReadOnThread(false);
    if (stopWindow != XCB_NONE) xcb_destroy_window(x, stopWindow);
    xcb_flush(x);
    if (ready >= 0) close(ready);
}

bool RawInputReader::isStop(const xcb_generic_event_t& event) const {
    return (event.response_type & eventTypeMask) == XCB_CLIENT_MESSAGE &&
           reinterpret_cast<const xcb_client_message_event_t&>(event).window == stopWindow;
}

// One wait per burst, then what the same read brought: as many reads of the socket as the main
// thread's reader made.
void RawInputReader::run() {
    xcb_connection_t* x = connection->get();
    for (;;) {
        Event first{xcb_wait_for_event(x)};
        // xcb returns null once the connection has failed. The empty burst carries only the lost
        // flag, and still signals the descriptor if nothing was queued.
        if (!first) {
            handOver({}, true);
            return;
        }
        std::vector<Event> burst;
        burst.push_back(std::move(first));
        while (Event more{xcb_poll_for_queued_event(x)})
            burst.push_back(std::move(more));
        const auto stop =
            std::find_if(burst.begin(), burst.end(), [this](const Event& event) { return isStop(*event); });
        const bool stopping = stop != burst.end();
        // Events ahead of the stop are still processed and those behind it are dropped: motion,
        // stop, key leaves just the motion. Without a stop this erases nothing.
        burst.erase(stop, burst.end());
        if (!burst.empty() && !follow(burst)) handOver(std::move(burst), false);
        if (stopping) return;
    }
}

// Only pointer motion, with nothing waiting for the main thread, goes to the follower.
bool RawInputReader::follow(const std::vector<Event>& burst) {
    std::shared_ptr<const Follower> current;
    {
        const std::lock_guard guard(lock);
        if (!follower || dealtWith != handedOver) return false;
        // The copy keeps the follower alive while it runs outside the lock, so setFollower() can
        // return while the previous one is still being called.
        current = follower;
    }
    if (!std::all_of(burst.begin(), burst.end(), [this](const Event& event) { return isMotion(*event); }))
        return false;
    xcb_connection_t* x = connection->get();
    // One query serves the whole burst, since only the current position matters. Without a reply
    // the burst is handed over instead.
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(x, xcb_query_pointer(x, connection->root()), nullptr));
    return pointer && (*current)(QPoint(pointer->root_x, pointer->root_y));
}

void RawInputReader::handOver(std::vector<Event> burst, bool connectionBroke) {
    bool wasEmpty = false;
    {
        const std::lock_guard guard(lock);
        wasEmpty = handed.empty();
        for (Event& event : burst)
            handed.push_back(std::move(event));
        ++handedOver;
        lost = lost || connectionBroke;
    }
    // A non-empty queue has been signalled already or is about to be, and one take() empties it
    // whole.
    if (!wasEmpty) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(ready, &one, sizeof one);
}

std::vector<RawInputReader::Event> RawInputReader::take() {
    uint64_t count = 0;
    // The signal is cleared before the swap. A burst arriving in between costs at most one empty
    // take(); in the opposite order its signal could be erased while it stayed queued.
    [[maybe_unused]] const ssize_t read = ::read(ready, &count, sizeof count);
    std::vector<Event> events;
    const std::lock_guard guard(lock);
    events.swap(handed);
    taken = handedOver;
    return events;
}

bool RawInputReader::connectionLost() {
    const std::lock_guard guard(lock);
    return lost;
}

void RawInputReader::caughtUp() {
    const std::lock_guard guard(lock);
    // Acknowledges up to the last take(), not up to now: with 3 taken and a 4th burst handed over
    // since, dealtWith becomes 3, differs from 4, and follow() keeps declining.
    dealtWith = taken;
}

void RawInputReader::setFollower(Follower next) {
    auto shared = next ? std::make_shared<const Follower>(std::move(next)) : nullptr;
    const std::lock_guard guard(lock);
    follower = std::move(shared);
}
