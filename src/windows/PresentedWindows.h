#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// The windows the tray opens that belong to other parts of the program: what the application shell needs
// of each, and the factories those parts install. A factory that is not installed gives nothing, which the
// shell treats like a window that could not be loaded.

class OnboardingWindowController {
public:
    virtual ~OnboardingWindowController() = default;
    virtual QWidget* window() = 0;
};

class PrefsWindowController {
public:
    virtual ~PrefsWindowController() = default;
    virtual QWidget* window() = 0;
    // Shows the pane with that identifier; false, leaving the current pane, when there is none.
    virtual bool selectPanel(const QString& panelID) = 0;
    // The pane shown when the window first opens.
    virtual void setStartupPanelID(const QString& panelID) = 0;
    // Run by the controller when its window closes.
    std::function<void()> onWindowClose;
};

class PermissionsPanel {
public:
    virtual ~PermissionsPanel() = default;
    // Exclusive: the panel is alone in the popover, shows its own close button and closes it when done.
    // Must be set before view() is first asked for.
    virtual void setExclusive(bool exclusive) = 0;
    virtual QWidget* view() = 0;
    // The user asked to close the popover some other way than the panel's controls (the window manager's
    // close, its keys): the panel answers as its own Close button does.
    virtual void requestClose() = 0;
    // Asked by the shell for the popover, which the panel closes when it is finished.
    std::function<void()> closePopover;
};

struct WindowFactories {
    std::function<std::unique_ptr<OnboardingWindowController>()> onboarding;
    std::function<std::unique_ptr<PrefsWindowController>()> prefs;
    // The feedback window owns itself and is deleted when it closes.
    std::function<QWidget*()> feedback;
    std::function<std::unique_ptr<PermissionsPanel>()> permissions;

    static WindowFactories& installed();
};
