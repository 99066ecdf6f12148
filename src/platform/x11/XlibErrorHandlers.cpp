#include "platform/x11/XlibErrorHandlers.h"

#include <X11/Xlib.h>

namespace {
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}
// Returning hands over to the connection's exit handler, which decides whether the process ends.
int returnFromIoError(Display*) {
    return 0;
}
} // namespace

void installNonExitingXlibHandlers() {
    const XErrorHandler installed = XSetErrorHandler(nullptr);
    const XErrorHandler stock = XSetErrorHandler(installed);
    if (installed == stock) XSetErrorHandler(ignoreProtocolError);
    const XIOErrorHandler installedIo = XSetIOErrorHandler(nullptr);
    const XIOErrorHandler stockIo = XSetIOErrorHandler(installedIo);
    if (installedIo == stockIo) XSetIOErrorHandler(returnFromIoError);
}
