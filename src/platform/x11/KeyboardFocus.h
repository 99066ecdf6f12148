#pragma once

#include <QtGlobal>

// The X server's keyboard focus, for a window of ours that takes it with no window manager between: when
// such a window closes the server gives the focus to no window, and the window managers that look after the
// focus of their own windows only leave it there.
class KeyboardFocus {
public:
    // The window that holds the focus now; 0 for none, or without an X display.
    static quint32 holder();
    // Gives the focus to the window to when from holds it now. to may have gone meanwhile, which is no error.
    static void handOver(quint32 from, quint32 to);
    // Gives the focus to the window, at the server's time of the request; false where the window is not
    // viewable (yet) or gone.
    static bool give(quint32 to);
};
