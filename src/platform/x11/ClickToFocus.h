#pragma once

#include <QtGlobal>
#include <memory>

class ClickWatcher;

// While a window of ours that no window manager handles holds the keyboard, a click on any other window gives
// that window the keyboard, as a click-to-focus window manager does: a window manager gives a window it
// counts as active nothing on a click, not knowing that ours took the keyboard. A click on the root, a dock
// or the desktop gives the keyboard to the window the window manager names active, or else to the one that
// had it before ours. The click still reaches the window clicked, and keys typed after it wait in the X
// server until the keyboard has gone there.
class ClickToFocus {
public:
    ClickToFocus();
    ~ClickToFocus();
    ClickToFocus(const ClickToFocus&) = delete;
    ClickToFocus& operator=(const ClickToFocus&) = delete;

    // Starts learning the desktop's windows without holding any click, so that the first click after the
    // first watch() is answered from what is known already. Nothing without an X display.
    void prepare();
    // Watches the clicks while own holds the keyboard, which before had before it; until a click elsewhere,
    // own losing the keyboard or going, or stop(). Nothing without an X display.
    void watch(quint32 own, quint32 before);
    void stop();

private:
    std::unique_ptr<ClickWatcher> watcher;
};
