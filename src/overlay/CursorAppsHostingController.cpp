/*
 * Turns the view model's state into the overlay window's picture and reports the content's size to
 * the parent. A model change runs render(), which lays the content out, redraws it if needed,
 * passes the size on and starts or stops the frame timer; that timer redraws the same layout at a
 * new time. Layout settings and timer notifications come in through the two observers and end in a
 * new measurement.
 */
#include "overlay/CursorAppsHostingController.h"

#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "platform/common/RunOnMain.h"
#include "platform/x11/Pointer.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "timers/TimerDrawing.h"

#include <QDateTime>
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
    connect(&frames, &QTimer::timeout, this, &CursorAppsHostingController::drawFrame);
    connect(&window, &CursorAppsWindow::visibilityChanged, this,
            &CursorAppsHostingController::updateAnimation);
}

void CursorAppsHostingController::viewWillAppear() {
    render();
}

void CursorAppsHostingController::render() {
    HoverView::Layout laid = view.layout(model.state(), model.activeTimers());
    // Must come before current is replaced, because the check also looks at the earlier layout:
    // arcs that have just gone still need a redraw to clear them.
    const bool unchanged = onlyArcCentreMoved(laid);
    current = std::move(laid);
    if (!unchanged) {
        drawnState = model.state();
        drawnTimers = model.activeTimers();
        drawFrame();
    }
    setContainerSize(current.size);
    updateAnimation();
}

// Placing the container moves the arc timers' centre each time the content grows; with no arcs drawn
// the picture is the same, and with hundreds of icons drawing it again is not free.
bool CursorAppsHostingController::onlyArcCentreMoved(const HoverView::Layout& laid) const {
    if (!drawnState || laid.radialTimerOverlay || current.radialTimerOverlay) return false;
    OverlayState state = model.state();
    // The copy takes over the drawn centre, so a difference in any other field still counts as a
    // change.
    state.radialTimerCenterInContent = drawnState->radialTimerCenterInContent;
    return state == *drawnState && model.activeTimers() == drawnTimers;
}

void CursorAppsHostingController::drawFrame() {
    // The overlay draws in X pixels.
    constexpr qreal dpr = 1;
    const QRect picture = HoverView::pictureRect(current, dpr);
    // Where the content lies inside the picture: if the picture starts at (-8, -6), the items
    // start at (8, 6). Sizes round up, so 100.2 becomes 101 and no edge is cut.
    const QRect items(-picture.topLeft(), QSize(int(std::ceil(current.size.width() * dpr)),
                                                int(std::ceil(current.size.height() * dpr))));
    const double now = TimerDrawing::referenceSeconds(QDateTime::currentDateTimeUtc());
    window.setContent(view.render(current, dpr, now), items);
}

// Frames cost a redraw and an upload each, so they run only while they would show something new.
void CursorAppsHostingController::updateAnimation() {
    if (!current.frameInterval || !window.isVisible()) {
        frames.stop();
        return;
    }
    // Starting a running QTimer begins its interval again, so changes arriving faster than the
    // interval would keep putting off the next frame.
    if (frames.isActive() && frames.interval() == *current.frameInterval) return;
    frames.start(*current.frameInterval);
}

void CursorAppsHostingController::updateContainerSize() {
    setContainerSize(view.sizeThatFits(model.state(), model.activeTimers()));
}

void CursorAppsHostingController::setContainerSize(QSizeF size) {
    if (size == parent.containerSizeNow()) return;
    parent.setContainerSize(size);
    // The guarded pointer covers a parent destroyed before this runs, and the pointer's position
    // is read then, not now.
    runOnMain([target = QPointer<CursorAppsVC>(&parent)] {
        if (target) target->place(Pointer::location());
    });
}

void CursorAppsHostingController::applyLayoutSettings() {
    const Settings settings = AppConfig::shared().loadSettings();
    model.update([&settings](OverlayState& state) {
        // A setting that is absent leaves the model's present value alone.
        if (settings.cursorAppsOrientation)
            state.iconsAreHorizontal = *settings.cursorAppsOrientation == Orientation::horizontal;
        if (settings.cursorAppsIconSpacing) state.iconSpacing = *settings.cursorAppsIconSpacing;
        if (settings.cursorAppsLineSpacing) state.lineSpacing = *settings.cursorAppsLineSpacing;
    });
    updateContainerSize();
}
