#include "platform/x11/ClickWatcher.h"

#include <cstddef>
#include <utility>

namespace {

// Every combination of Shift, Lock, Control and Mod1 to Mod5.
constexpr uint16_t modifierCombinations = 256;

} // namespace

std::unique_ptr<ClickWatcher> ClickWatcher::start() {
    int screen = 0;
    XcbPtr connection(xcb_connect(nullptr, &screen));
    if (xcb_connection_has_error(connection.get())) return nullptr;
    xcb_connection_t* server = connection.get();
    const xcb_window_t root = rootWindow(server, screen);
    const xcb_window_t wake = xcb_generate_id(server);
    xcb_create_window(server, 0, wake, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return std::unique_ptr<ClickWatcher>(new ClickWatcher(std::move(connection), root, wake));
}

ClickWatcher::ClickWatcher(XcbPtr connection, xcb_window_t root, xcb_window_t wake)
    : connection(std::move(connection))
    , root(root)
    , wake(wake)
    , targets(this->connection.get(), root)
    , thread([this] { run(); }) {}

ClickWatcher::~ClickWatcher() {
    disarm();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = wake;
    xcb_send_event(connection.get(), 0, wake, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection.get());
    thread.join();
}

void ClickWatcher::arm(xcb_window_t ownWindow, xcb_window_t beforeOwn) {
    xcb_connection_t* server = connection.get();
    const std::lock_guard held(lock);
    own = ownWindow;
    before = beforeOwn;
    wanted = true;
    if (armed) return;
    // Its focus is heard of from now on, whether or not the thread has come to know it yet.
    armedAt = xcb_change_window_attributes(server, own, XCB_CW_EVENT_MASK, &ClickTargets::topEvents).sequence;
    grab();
}

void ClickWatcher::grab() {
    armed = true;
    // Synchronous for both devices: the click waits in the X server until it is passed on, and so do keys
    // typed after it, until the keyboard has moved. A grab on the root comes before a window manager's on its
    // frames, which still gets the click as it is passed on. One grab per button for every combination of
    // modifiers: the X server checks each of a window's grabs as a press is passed on and as they are let
    // go, and 768 of them cost a click a millisecond of its time, several on a busy machine.
    for (std::size_t i = 0; i < clickButtons.size(); ++i)
        wholeButtonGrabs[i] = grabButton(clickButtons[i], XCB_MOD_MASK_ANY);
    xcb_flush(connection.get());
}

// A grab of any combination is refused as a whole when another program holds one of them on the root: that
// button is then grabbed combination by combination, each one another program holds refused and left to it,
// the refusals errors the thread drops.
void ClickWatcher::refused(const xcb_generic_error_t& error) {
    if (error.error_code != XCB_ACCESS || error.major_code != XCB_GRAB_BUTTON) return;
    const std::lock_guard held(lock);
    for (std::size_t i = 0; i < clickButtons.size(); ++i)
        if (armed && error.full_sequence == wholeButtonGrabs[i]) grabEachCombination(clickButtons[i]);
}

void ClickWatcher::grabEachCombination(uint8_t button) {
    for (uint16_t modifiers = 0; modifiers < modifierCombinations; ++modifiers)
        grabButton(button, modifiers);
    xcb_flush(connection.get());
}

uint32_t ClickWatcher::grabButton(uint8_t button, uint16_t modifiers) {
    return xcb_grab_button(connection.get(), 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC,
                           XCB_GRAB_MODE_SYNC, XCB_NONE, XCB_NONE, button, modifiers)
        .sequence;
}

void ClickWatcher::disarm() {
    const std::lock_guard held(lock);
    wanted = false;
    if (armed) ungrab();
}

void ClickWatcher::ungrab() {
    armed = false;
    for (const uint8_t button : clickButtons)
        xcb_ungrab_button(connection.get(), button, root, XCB_MOD_MASK_ANY);
    xcb_flush(connection.get());
}

void ClickWatcher::run() {
    xcb_connection_t* server = connection.get();
    targets.beforeEachWait([this] { passQueuedPresses(); });
    targets.learnAll();
    for (;;) {
        // What the events said has changed is asked once none wait.
        Reply<xcb_generic_event_t> event = nextEvent();
        if (!event) {
            if (xcb_connection_has_error(server)) return;
            targets.refresh();
            continue;
        }
        const uint8_t type = event->response_type & eventTypeMask;
        if (type == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<const xcb_client_message_event_t*>(event.get())->window == wake)
            return;
        if (type == XCB_BUTTON_PRESS)
            pass(*reinterpret_cast<const xcb_button_press_event_t*>(event.get()));
        else if (type == 0)
            refused(*reinterpret_cast<const xcb_generic_error_t*>(event.get()));
        else
            follow(*event);
        targets.take(*event);
    }
}

Reply<xcb_generic_event_t> ClickWatcher::nextEvent() {
    if (!heldBack.empty()) {
        Reply<xcb_generic_event_t> event = std::move(heldBack.front());
        heldBack.pop_front();
        return event;
    }
    xcb_connection_t* server = connection.get();
    return Reply<xcb_generic_event_t>(targets.stale() ? xcb_poll_for_event(server)
                                                      : xcb_wait_for_event(server));
}

// A press that came while the thread waits on answers is passed on before the next wait; the events that
// came with it are taken in order afterwards.
void ClickWatcher::passQueuedPresses() {
    while (xcb_generic_event_t* queued = xcb_poll_for_event(connection.get())) {
        Reply<xcb_generic_event_t> event(queued);
        if ((event->response_type & eventTypeMask) == XCB_BUTTON_PRESS)
            pass(*reinterpret_cast<const xcb_button_press_event_t*>(event.get()));
        else
            heldBack.push_back(std::move(event));
    }
}

void ClickWatcher::pass(const xcb_button_press_event_t& press) {
    xcb_connection_t* server = connection.get();
    const std::lock_guard held(lock);
    // A click into our own window takes the keyboard through its own press. Every press our grab caught is
    // passed on, even one that came after disarm().
    if (!armed || press.child == own) {
        xcb_allow_events(server, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
        xcb_flush(server);
        return;
    }
    // The keys typed after the press stay in the server past its passing on, until the keyboard has moved.
    // The keyboard moves after the press has gone on, so that a window manager handles the press on its frame
    // before the focus change (whose redrawing would otherwise come first).
    holdKeys(press.time);
    xcb_allow_events(server, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
    xcb_window_t client = XCB_NONE;
    const bool tell = giveKeyboard(press.child, press.time, client);
    xcb_ungrab_keyboard(server, press.time);
    if (tell) tellToTakeFocus(client, press.time);
    ungrab();
}

// Synchronous, so that the keyboard stays frozen as the button's grab ends. Its answer is not waited on:
// refused, another program holds the keyboard, and the keys go to it anyway.
void ClickWatcher::holdKeys(xcb_timestamp_t time) {
    xcb_connection_t* server = connection.get();
    xcb_discard_reply(
        server, xcb_grab_keyboard(server, 0, root, time, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC).sequence);
}

// As the conventions between clients say: a window that takes input is given the focus, one that asks to
// take it itself is told to, and one that takes no keys leaves them where the window manager has them.
bool ClickWatcher::giveKeyboard(xcb_window_t top, xcb_timestamp_t time, xcb_window_t& client) {
    const std::optional<ClickTargets::Client> clicked = targets.clientAt(top);
    if (!clicked || (!clicked->input && !clicked->takesFocus) ||
        (clicked->input && targets.viewable(clicked->window) == false)) {
        giveToActive(time);
        return false;
    }
    // Until it takes the focus itself, keys go to the window under the pointer, the one clicked.
    focus(clicked->input ? clicked->window : xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT), time);
    client = clicked->window;
    return clicked->takesFocus;
}

// The window the window manager names active, else the one that had the keyboard before ours, else the
// window under the pointer.
void ClickWatcher::giveToActive(xcb_timestamp_t time) {
    for (const xcb_window_t candidate : {targets.active(), before}) {
        if (candidate == XCB_NONE || candidate == own) continue;
        const std::optional<bool> viewable = targets.viewable(candidate);
        if (viewable == false) continue;
        // Not known: should the server refuse it, the window under the pointer has the keys.
        if (!viewable) focus(XCB_INPUT_FOCUS_POINTER_ROOT, time);
        return focus(candidate, time);
    }
    focus(XCB_INPUT_FOCUS_POINTER_ROOT, time);
}

void ClickWatcher::focus(xcb_window_t to, xcb_timestamp_t time) {
    // Unchecked: a refusal comes as an event, which the thread drops.
    xcb_set_input_focus(connection.get(), XCB_INPUT_FOCUS_PARENT, to, time);
}

void ClickWatcher::tellToTakeFocus(xcb_window_t client, xcb_timestamp_t time) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client;
    message.type = targets.protocolsAtom();
    message.data.data32[0] = targets.takeFocusAtom();
    message.data.data32[1] = time;
    xcb_send_event(connection.get(), 0, client, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
}

// The grab follows our window's hold on the keyboard, whoever moves it, until the window goes; a grab of the
// keyboard by another program (a menu, a hot key) neither takes it nor gives it.
void ClickWatcher::follow(const xcb_generic_event_t& event) {
    const uint8_t type = event.response_type & eventTypeMask;
    xcb_window_t window = XCB_NONE;
    if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
        // The same layout for both.
        const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
        const bool grabbed = focus.mode == XCB_NOTIFY_MODE_GRAB || focus.mode == XCB_NOTIFY_MODE_UNGRAB;
        const bool within =
            focus.detail == XCB_NOTIFY_DETAIL_INFERIOR || focus.detail == XCB_NOTIFY_DETAIL_POINTER;
        if (!grabbed && !within) window = focus.event;
    } else if (type == XCB_UNMAP_NOTIFY) {
        window = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
    } else if (type == XCB_DESTROY_NOTIFY) {
        window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
    }
    const std::lock_guard held(lock);
    if (!wanted || window == XCB_NONE || window != own || event.full_sequence < armedAt) return;
    if (type == XCB_FOCUS_IN) {
        if (!armed) grab();
        return;
    }
    wanted = type == XCB_FOCUS_OUT;
    if (armed) ungrab();
}
