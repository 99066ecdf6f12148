/*
 * Opens its own X connection, maps a window and records the input sent to it. Events wait in the
 * connection's queue until typed() or presses() drains it; either call handles both kinds, so
 * neither loses what the other reports.
 */
#include "e2e/TestWindow.h"

#include <X11/keysym.h>
#include <cstdlib>

TestWindow::TestWindow(const QByteArray& instance, const QByteArray& windowClass)
    : connection(xcb_connect(nullptr, nullptr)) {
    // The window id stays 0, which ok() reports as failure.
    if (xcb_connection_has_error(connection)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    // The values must stand in the order of their mask bits: back pixel before event mask.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // WM_CLASS holds two strings, each ended by a null byte: "a" and "B" make four bytes.
    const QByteArray classProperty = instance + '\0' + windowClass + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(classProperty.size()), classProperty.constData());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(windowClass.size()), windowClass.constData());
    xcb_map_window(connection, window);
    xcb_flush(connection);
}

TestWindow::~TestWindow() {
    if (window) xcb_destroy_window(connection, window);
    xcb_flush(connection);
    xcb_disconnect(connection);
}

QString TestWindow::typed() {
    readEvents();
    return text;
}

int TestWindow::presses() {
    readEvents();
    return pressCount;
}

void TestWindow::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        // The top bit marks events sent by another client; masking it off treats them like real
        // ones.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const QChar typedCharacter = character(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
            if (!typedCharacter.isNull()) text += typedCharacter;
        } else if (type == XCB_BUTTON_PRESS) {
            ++pressCount;
        }
        std::free(event);
    }
}

QChar TestWindow::character(xcb_keycode_t key) const {
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, key, 1), nullptr);
    if (!mapping) return {};
    // The first keysym is the unshifted one. It is read before the reply that holds it is freed.
    const xcb_keysym_t symbol =
        mapping->keysyms_per_keycode > 0 ? xcb_get_keyboard_mapping_keysyms(mapping)[0] : XCB_NO_SYMBOL;
    std::free(mapping);
    if (symbol == XK_Return) return QChar('\n');
    // Printable ASCII only: 0x61 gives "a", while Shift, 0xffe1, gives a null character that
    // readEvents() skips.
    return symbol >= 0x20 && symbol < 0x7f ? QChar(char16_t(symbol)) : QChar();
}
