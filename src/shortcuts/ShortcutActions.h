#pragma once

// The application's commands that shortcuts run; the application implements them and hands itself to
// the shortcut applier, so that the shortcut code does not depend on it.
class ShortcutActions {
public:
    virtual ~ShortcutActions() = default;
    // Marks the next command as started by a shortcut, for its analytics event.
    virtual void setAnalyticsActionIsShortcut(bool isShortcut) = 0;
    virtual void toggleAppActivityIcons() = 0;
    virtual void clearActiveAppIcons() = 0;
    // Moves the pointer to the centre of the screen it is on and records it.
    virtual void centerCursorAction() = 0;
    virtual void toggleTimerInput() = 0;
    virtual void clearCompletedTimers() = 0;
};
