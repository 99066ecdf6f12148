#include "prefs/SettingsWindowController.h"

#include "prefs/PrefsPaneFactories.h"
#include "prefs/PrefsPanel.h"
#include "prefs/apps/PrefsAppsView.h"
#include "prefs/clock/PrefsClockView.h"
#include "prefs/design/PrefsDesignView.h"
#include "prefs/general/PrefsGeneralView.h"
#include "prefs/system/PrefsSystemConfigVC.h"
#include "prefs/system/PrefsSystemView.h"
#include "prefs/timer/PrefsTimerView.h"
#include "services/DataDeletionService.h"
#include "ui/WindowManners.h"

#include <QCloseEvent>
#include <QMainWindow>

SettingsWindowController::SettingsWindowController(PrefsVC::Actions actions)
    : windowWidget(std::make_unique<QMainWindow>(
          nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)) {
    auto* window = static_cast<QMainWindow*>(windowWidget.get());
    window->setWindowTitle(QStringLiteral("Settings"));
    window->setAccessibleName(QStringLiteral("Settings"));
    // Each pane chooses the window's size and nothing else resizes it; told so from the start, a tiling
    // window manager floats it at that size rather than tile it to a size its panes are not laid out for.
    window->setFixedSize(PrefsPanel::generalWidth, PrefsVC::minimumHeight);
    content = new PrefsVC(std::move(actions), window);
    window->setCentralWidget(content);
    window->installEventFilter(this);
    WindowManners::closeWithKeys(window);
    WindowManners::moveByBackground(window);
}

SettingsWindowController::~SettingsWindowController() = default;

bool SettingsWindowController::selectPanel(const QString& panelID) {
    return content && content->showPanel(panelID);
}

void SettingsWindowController::setStartupPanelID(const QString& panelID) {
    if (content) content->startupPanelID = panelID;
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowWidget.get()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close && event->isAccepted())
        QMetaObject::invokeMethod(this, &SettingsWindowController::windowWillClose, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::windowWillClose() {
    if (onWindowClose) onWindowClose();
}

void SettingsWindowController::install(PrefsVC::Actions actions) {
    // One line a pane: the panes without one show a placeholder.
    PrefsPaneFactories::install(PrefsPanel::general, [] { return new PrefsGeneralView; });
    PrefsPaneFactories::install(PrefsPanel::apps, [] { return new PrefsAppsView; });
    PrefsPaneFactories::install(PrefsPanel::licenseSystem, [setup = actions.showOnboardingWizard] {
        return new PrefsSystemView(DataDeletionService::shared(), setup);
    });
    PrefsPaneFactories::install(PrefsPanel::layout, [] { return new PrefsDesignView; });
    PrefsPaneFactories::install(PrefsPanel::clock, [] { return new PrefsClockView; });
    // The window offers the Timers panel only while the timer feature is on.
    PrefsPaneFactories::install(PrefsPanel::timer, [] { return new PrefsTimerView; });
    WindowFactories::installed().prefs = [actions] {
        return std::make_unique<SettingsWindowController>(actions);
    };
    WindowFactories::installed().permissions = [] { return std::make_unique<PrefsSystemConfigVC>(); };
}
