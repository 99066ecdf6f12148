#pragma once

#include "platform/x11/ScaleEnvironment.h"
#include "platform/x11/XcbPlatform.h"

#include <memory>

namespace QtEventLoop {
// Around the making of the application object; see makeApplication.
void choose();
void chosen();
} // namespace QtEventLoop

// Makes the application object on Qt's own event dispatcher rather than glib's: on the pointer path,
// where every event passes through the loop, glib's costs more time and CPU, and nothing here needs a
// glib loop (no GTK dialogs, no GLib sources). Qt takes the choice from QT_NO_GLIB when the object is
// made; a value the user set is left alone, and ours is not handed on to programs started from here.
// The same goes for the X11 platform (see XcbPlatform) and the scale settings (see ScaleEnvironment).
template <typename Application> std::unique_ptr<Application> makeApplication(int& argc, char** argv) {
    QtEventLoop::choose();
    XcbPlatform::choose();
    ScaleEnvironment::choose();
    auto application = std::make_unique<Application>(argc, argv);
    ScaleEnvironment::chosen();
    XcbPlatform::chosen();
    QtEventLoop::chosen();
    return application;
}
