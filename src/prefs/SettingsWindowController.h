#pragma once

#include "prefs/PrefsVC.h"
#include "windows/PresentedWindows.h"

#include <QObject>
#include <QPointer>
#include <memory>

// The settings window: titled "Settings", closable but not resizable by hand, holding a PrefsVC. It
// reports its closing to the opener.
class SettingsWindowController : public QObject, public PrefsWindowController {
    Q_OBJECT
public:
    explicit SettingsWindowController(PrefsVC::Actions actions);
    ~SettingsWindowController() override;

    QWidget* window() override { return windowWidget.get(); }
    bool selectPanel(const QString& panelID) override;
    void setStartupPanelID(const QString& panelID) override;
    PrefsVC* prefsVC() const { return content; }

    // Makes the settings window the one the tray's "Settings…" opens, and the permissions panel the
    // content of the popover by the tray icon.
    static void install(PrefsVC::Actions actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();
    std::unique_ptr<QWidget> windowWidget;
    QPointer<PrefsVC> content;
};
