#pragma once

// Whether a window manager runs on the display the program's windows are on.
namespace WindowManagerCheck {
// A window manager that follows the desktop's conventions names a window of its own on the root window, and
// that window names itself; a name left behind by one that has quit names a window that is gone. False
// without an X11 display.
bool running();
} // namespace WindowManagerCheck
