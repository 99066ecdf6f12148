#include "overlay/CursorAppsHostingController.h"

#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "platform/Pointer.h"
#include "platform/RunOnMain.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

#include <QPointer>

CursorAppsHostingController::CursorAppsHostingController(ViewModel& model, CursorAppsVC& parent,
                                                         CursorAppsWindow& window)
    : model(model)
    , parent(parent)
    , window(window) {
    auto& center = NotificationCenter::defaultCenter();
    layoutObserver =
        center.observe(NotificationNames::prefsLayoutSettingsDidChange, [this] { applyLayoutSettings(); });
    timerObserver =
        center.observe(NotificationNames::timerContentDidChange, [this] { updateContainerSize(); });
    connect(&model, &ViewModel::changed, this, &CursorAppsHostingController::render);
}

void CursorAppsHostingController::viewWillAppear() {
    render();
}

void CursorAppsHostingController::render() {
    const HoverView::Layout laid = view.layout(model.state());
    // The overlay draws in X pixels.
    window.setContent(view.render(laid, 1));
    setContainerSize(laid.size);
}

void CursorAppsHostingController::updateContainerSize() {
    setContainerSize(view.sizeThatFits(model.state()));
}

void CursorAppsHostingController::setContainerSize(QSizeF size) {
    if (size == parent.containerSizeNow()) return;
    parent.setContainerSize(size);
    runOnMain([target = QPointer<CursorAppsVC>(&parent)] {
        if (target) target->place(Pointer::location());
    });
}

void CursorAppsHostingController::applyLayoutSettings() {
    const Settings settings = AppConfig::shared().loadSettings();
    model.update([&settings](OverlayState& state) {
        if (settings.cursorAppsOrientation)
            state.iconsAreHorizontal = *settings.cursorAppsOrientation == Orientation::horizontal;
        if (settings.cursorAppsIconSpacing) state.iconSpacing = *settings.cursorAppsIconSpacing;
        if (settings.cursorAppsLineSpacing) state.lineSpacing = *settings.cursorAppsLineSpacing;
    });
    updateContainerSize();
}
