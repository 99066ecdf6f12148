#pragma once

#include "platform/x11/XcbHandles.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PointerConnection;

// Reads the pointer connection's events on a thread of its own, so that following the pointer need not
// wake the main thread. A burst of pointer motion alone goes to the follower, which may move what follows
// the pointer there and then; everything else is handed to the main thread in the order it came. While
// anything handed over is not yet dealt with, later bursts are handed over too, so nothing overtakes it.
class RawInputReader {
public:
    using Event = Reply<xcb_generic_event_t>;
    // Given the pointer's position after a motion; true when it dealt with the motion completely.
    using Follower = std::function<bool(QPoint)>;
    using MotionTest = std::function<bool(const xcb_generic_event_t&)>;

    // None when the thread cannot be started.
    static std::unique_ptr<RawInputReader> start(std::shared_ptr<PointerConnection> connection,
                                                 MotionTest isMotion);
    ~RawInputReader();
    RawInputReader(const RawInputReader&) = delete;
    RawInputReader& operator=(const RawInputReader&) = delete;

    // Readable while events wait for the main thread.
    int readyDescriptor() const { return ready; }
    // The events handed over since the last call, oldest first.
    std::vector<Event> take();
    bool connectionLost();
    // The main thread has dealt with everything it took.
    void caughtUp();
    void setFollower(Follower follower);

private:
    RawInputReader(std::shared_ptr<PointerConnection> connection, MotionTest isMotion);
    bool begin();
    void run();
    bool isStop(const xcb_generic_event_t& event) const;
    bool follow(const std::vector<Event>& burst);
    void handOver(std::vector<Event> burst, bool lost);

    std::shared_ptr<PointerConnection> connection;
    MotionTest isMotion;
    int ready = -1;
    xcb_window_t stopWindow = XCB_NONE;
    std::thread thread;

    std::mutex lock;
    std::vector<Event> handed;
    std::shared_ptr<const Follower> follower;
    quint64 handedOver = 0;
    quint64 taken = 0;
    quint64 dealtWith = 0;
    bool lost = false;
};
