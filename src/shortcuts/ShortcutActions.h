#pragma once

// The application's commands that shortcuts run; the application installs itself here so that the
// shortcut code does not depend on it.
class ShortcutActions {
public:
    virtual ~ShortcutActions() = default;
    virtual void setAnalyticsActionIsShortcut(bool isShortcut) = 0;
    virtual bool actionIsShortcut() const = 0;
    virtual void toggleAppActivityIcons() = 0;
    virtual void clearActiveAppIcons() = 0;
    // Moves the pointer to the centre of the screen it is on and records it.
    virtual void centerCursorAction() = 0;
    virtual void toggleTimerInput() = 0;
    virtual void clearCompletedTimers() = 0;

    static ShortcutActions* installed();
    static void install(ShortcutActions* actions);
};
