#include "e2e/TestWindow.h"

TestWindow::TestWindow(const QByteArray& instance, const QByteArray& windowClass)
    : connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const uint32_t background = screen->white_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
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
