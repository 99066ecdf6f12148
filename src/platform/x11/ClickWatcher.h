#pragma once

#include "platform/x11/ClickTargets.h"
#include "platform/x11/XcbHandles.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

// ClickToFocus's grab of the clicks on the root and the handling of its presses, on an X connection and a
// thread of their own: a busy GUI thread holds no click elsewhere. A press is answered from what ClickTargets
// already knows, with requests alone, and passed on at once.
class ClickWatcher {
public:
    // None without an X display.
    static std::unique_ptr<ClickWatcher> start();
    ~ClickWatcher();
    ClickWatcher(const ClickWatcher&) = delete;
    ClickWatcher& operator=(const ClickWatcher&) = delete;

    // Holds the clicks while own holds the keyboard, which before had before it, until own goes or disarm():
    // a click elsewhere or own losing the keyboard lets them go, own taking it back holds them again.
    void arm(xcb_window_t own, xcb_window_t before);
    void disarm();

private:
    ClickWatcher(XcbPtr connection, xcb_window_t root, xcb_window_t wake);
    void run();
    Reply<xcb_generic_event_t> nextEvent();
    void passQueuedPresses();
    void pass(const xcb_button_press_event_t& press);
    void holdKeys(xcb_timestamp_t time);
    // Moves the keyboard for a click on that child of the root; true when the client is to be told to take
    // it itself.
    bool giveKeyboard(xcb_window_t top, xcb_timestamp_t time, xcb_window_t& client);
    void giveToActive(xcb_timestamp_t time);
    void focus(xcb_window_t to, xcb_timestamp_t time);
    void tellToTakeFocus(xcb_window_t client, xcb_timestamp_t time);
    void follow(const xcb_generic_event_t& event);
    void grab();
    void grabEachCombination(uint8_t button);
    // The request's sequence number.
    uint32_t grabButton(uint8_t button, uint16_t modifiers);
    void refused(const xcb_generic_error_t& error);
    void ungrab();

    // The buttons of a click; the wheel's turns give no window the keyboard.
    static constexpr std::array<uint8_t, 3> clickButtons{1, 2, 3};

    XcbPtr connection;
    xcb_window_t root;
    // Where a client message tells the thread to end.
    xcb_window_t wake;
    // The thread's alone once it runs.
    ClickTargets targets;
    // Events read while presses were looked for among them, not yet taken.
    std::deque<Reply<xcb_generic_event_t>> heldBack;

    std::mutex lock;
    // Armed and not disarmed since, own not gone.
    bool wanted = false;
    // The clicks held.
    bool armed = false;
    xcb_window_t own = XCB_NONE;
    xcb_window_t before = XCB_NONE;
    // The first request of the last arm(): events from before it are of an earlier hold.
    uint32_t armedAt = 0;
    // The last grab()'s request for each of clickButtons with any modifiers.
    std::array<uint32_t, clickButtons.size()> wholeButtonGrabs{};
    std::thread thread;
};
