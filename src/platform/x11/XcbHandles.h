#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// Owning handles for xcb connections and the malloc'ed replies, events and errors xcb hands out.
struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbPtr = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// An event's response_type without the bit that marks events another client sent.
constexpr uint8_t eventTypeMask = 0x7f;

// The root window of the given screen, or XCB_NONE.
inline xcb_window_t rootWindow(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_NONE);
}
