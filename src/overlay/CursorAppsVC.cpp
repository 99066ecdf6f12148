#include "overlay/CursorAppsVC.h"

#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "platform/common/Screens.h"
#include "platform/x11/ArrowPointerImage.h"
#include "settings/AppConfig.h"
#include "settings/ClockFormatting.h"
#include "settings/NotificationNames.h"
#include "settings/OverlaySizes.h"
#include "settings/Placement.h"
#include "settings/StoredNumbers.h"
#include "timers/FloatingTimerInputController.h"
#include "ui/TimeScale.h"

#include <cmath>
#include <numbers>

namespace {
constexpr int stillDelayMs = 1000;

std::optional<ClockFormat> knownClockFormat(const Settings& settings) {
    const auto format = fromRawValue<ClockFormat>(settings.clockFormatEnum.value_or(QString()));
    if (!format || *format == ClockFormat::off) return std::nullopt;
    return format;
}
} // namespace

CursorAppsVC::CursorAppsVC(ViewModel& model, CursorAppsWindow& window,
                           std::unique_ptr<WallClockAlarm> wallClock)
    : model(model)
    , window(&window)
    , wallClock(wallClock ? std::move(wallClock) : std::make_unique<WallClockAlarm>()) {
    connect(this->wallClock.get(), &WallClockAlarm::rang, this, &CursorAppsVC::clockTickDue);
    still.setSingleShot(true);
    connect(&still, &QTimer::timeout, this, &CursorAppsVC::stillTimerDue);
    connect(&fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (this->window) this->window->setContainerOpacity(value.toDouble());
    });
    auto& center = NotificationCenter::defaultCenter();
    layoutObserver = center.observe(NotificationNames::prefsLayoutSettingsDidChange, [this] {
        settings = AppConfig::shared().loadSettings();
        reloadClockSettings();
    });
    transparencyObserver = center.observe(NotificationNames::prefsTransparencySettingsDidChange, [this] {
        settings = AppConfig::shared().loadSettings();
        reloadTransparencySettings();
    });
    // The duration panel opens beside the pointer, where the items are: they make way while it is open.
    const auto makeWay = [this] {
        if (this->window) this->window->setMakingWay(FloatingTimerInputController::anyPanelOpen());
    };
    timerInputObserver = center.observe(FloatingTimerInputController::panelOpenedOrClosed, makeWay);
    makeWay();
    settings = AppConfig::shared().loadSettings();
}

CursorAppsVC::~CursorAppsVC() = default;

void CursorAppsVC::publishSizes(const Settings& from) {
    model.update([&from](OverlayState& state) {
        state.iconSize = overlayIconSize(from);
        state.clockSize = overlayClockSize(from);
    });
}

void CursorAppsVC::viewWillAppear() {
    settings = AppConfig::shared().loadSettings();
    // Read once per showing: the pointer path must not ask the X server for it.
    arrow = ArrowPointerImage::size();
    reloadClockSettings();
    reloadTransparencySettings();
    publishSizes(settings);
}

void CursorAppsVC::viewDidAppear() {
    if (useMovingOpacity) armStillTimer();
    startClockTimer();
}

void CursorAppsVC::viewWillDisappear() {
    still.stop();
    tickingFormat.reset();
    wallClock->cancel();
    fade.stop();
}

void CursorAppsVC::addApps(const QList<WatchedApp>& apps) {
    const QList<WatchedApp> added = WatchedApp::unlisted(watchedApps, apps);
    if (added.isEmpty()) return;
    watchedApps.append(added);
    // The settings held in memory follow every write of this program; reading and decoding the file
    // for each icon cost milliseconds once hundreds of applications are watched.
    publishSizes(AppConfig::shared().settings);
}

void CursorAppsVC::removeApp(const WatchedApp& app) {
    watchedApps.removeIf([&app](const WatchedApp& known) { return known.bundleID == app.bundleID; });
}

QPointF CursorAppsVC::placementOffset(const Settings& settings, double w, double h, double s, QSizeF arrow) {
    const auto x = StoredNumbers::finite(settings.cursorAppsPlacementOffsetX);
    const auto y = StoredNumbers::finite(settings.cursorAppsPlacementOffsetY);
    if (x && y) {
        const bool clockOn = settings.cursorAdditionShowClock.value_or(false) && knownClockFormat(settings);
        return {*x - w / 2, -(*y + (clockOn ? h / 2 : 0)) - h / 2};
    }

    if (const auto angle = StoredNumbers::finite(settings.cursorAppsPlacementAngle)) {
        double distance = settings.cursorAppsPlacementDistance.value_or(defaultPlacementDistance);
        if (!std::isfinite(distance)) distance = defaultPlacementDistance;
        const double r = 0.25 * arrow.width() + distance;
        const double radians = *angle * std::numbers::pi / 180;
        return {std::sin(radians) * r - w / 2, std::cos(radians) * r - h / 2};
    }

    using P = PrimaryAdditionsLocation;
    const P side = settings.cursorAppsPlacement.value_or(P::bottom);
    const int along = int(settings.cursorAppsHAlignment.value_or(PrimaryAdditionsHAlignment::trailing));
    const int across = int(settings.cursorAppsVAlignment.value_or(PrimaryAdditionsVAlignment::bottom));
    const double byVertical[] = {-(h - s), -h / 2, -h};
    switch (side) {
    case P::top: {
        const double dx[] = {-(w - s + 4), -(w / 2 + 4), 0};
        return {dx[along], 4};
    }
    case P::bottom: {
        const double dx[] = {-(w - s), -w / 2, 0};
        return {dx[along], -(h + s + 4)};
    }
    case P::leading:
        return {-w, byVertical[across]};
    case P::trailing:
        break;
    }
    return {s, byVertical[across]};
}

QRect CursorAppsVC::containerRect(QPoint p, QPointF offset, QSizeF size) {
    // The offset is measured upwards from the pointer to the container's bottom edge.
    const QPointF topLeft(p.x() + offset.x(), p.y() - offset.y() - size.height());
    return {topLeft.toPoint(), QSize(int(std::ceil(size.width())), int(std::ceil(size.height())))};
}

QPointF CursorAppsVC::offsetNow() const {
    return placementOffset(settings, containerSize.width(), containerSize.height(), overlayIconSize(settings),
                           arrow);
}

void CursorAppsVC::place(QPoint p) {
    if (!window) return;
    const double h = containerSize.height();
    const QPointF offset = offsetNow();
    const QRect container = containerRect(p, offset, containerSize);
    const QList<ScreenInfo> screens = Screens::all();
    const auto screen = Screens::screenUnderPointer(screens, p);
    window->setContainerGeometry(container, screen ? screen->pixelVisibleFrame() : container,
                                 Screens::desktop(screens));
    const QPointF timerCenter(0.8 * arrow.width() - offset.x(), h + offset.y() + 1.4 * arrow.height());
    // Runs for every pointer event; the centre only changes with the layout, so skip the model's copy.
    if (model.state().radialTimerCenterInContent == timerCenter) return;
    model.update([&](OverlayState& state) { state.radialTimerCenterInContent = timerCenter; });
}

// At pointer rate the same fade is asked for again and again; the running one is let finish.
bool CursorAppsVC::headingFor(double target) const {
    return fading() ? fade.endValue().toDouble() == target : window->containerOpacity() == target;
}

void CursorAppsVC::animateOpacity(double target, const Motion::Timing& timing) {
    if (!window || headingFor(target)) return;
    fade.stop();
    fade.setStartValue(window->containerOpacity());
    fade.setEndValue(target);
    TimeScale::apply(fade, timing);
    fade.start();
}

// At pointer rate, restarting the timer for every event would cost more than the rest of the move: the
// timer keeps running and, when it comes due early, waits out the rest of the second.
void CursorAppsVC::armStillTimer() {
    lastMove = std::chrono::steady_clock::now();
    if (!still.isActive()) still.start(stillDelayMs);
}

// Nothing but the window's position may change off the main thread: no fade to start (one to the moving
// opacity may be under way), no typing to end, the still timer running to see the moves made there.
void CursorAppsVC::followOffMain() {
    if (!window || hiddenForTyping) return;
    if (useMovingOpacity && (!headingFor(movingOpacity) || !still.isActive())) return;
    window->followOffMain(offsetNow(), containerSize);
}

void CursorAppsVC::stillTimerDue() {
    if (const auto offMain = window ? window->movedOffMainAt() : std::nullopt)
        lastMove = std::max(lastMove, *offMain);
    const qint64 left = stillDelayMs - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - lastMove)
                                           .count();
    if (left > 0) {
        still.start(int(left));
        return;
    }
    pointerDidStop();
}

void CursorAppsVC::pointerDidMove() {
    if (hiddenForTyping || !useMovingOpacity) return;
    animateOpacity(movingOpacity, Motion::pointerItemsMotionFade);
    armStillTimer();
}

void CursorAppsVC::pointerDidStop() {
    if (hiddenForTyping) return;
    animateOpacity(defaultOpacity, Motion::pointerItemsMotionFade);
}

void CursorAppsVC::hideForTyping() {
    if (!hideItemsDuringTyping || hiddenForTyping) return;
    hiddenForTyping = true;
    still.stop();
    animateOpacity(0, Motion::pointerItemsTypingFade);
}

void CursorAppsVC::unhideAfterTyping() {
    if (!hiddenForTyping) return;
    hiddenForTyping = false;
    animateOpacity(useMovingOpacity ? movingOpacity : defaultOpacity, Motion::pointerItemsTypingFade);
    if (useMovingOpacity) armStillTimer();
}

void CursorAppsVC::reloadTransparencySettings() {
    const Settings fresh = AppConfig::shared().loadSettings();
    // The panes and setup read the same opacities, absent ones included.
    defaultOpacity = StoredNumbers::defaultOpacity(fresh);
    if (fresh.cursorAdditionsUseMotionOpacity) useMovingOpacity = *fresh.cursorAdditionsUseMotionOpacity;
    movingOpacity = StoredNumbers::motionOpacity(fresh);
    if (fresh.hideItemsDuringTyping == false) {
        if (hiddenForTyping) {
            hiddenForTyping = false;
            animateOpacity(useMovingOpacity ? movingOpacity : defaultOpacity,
                           Motion::pointerItemsTypingSwitchedOff);
        }
        hideItemsDuringTyping = false;
    } else {
        hideItemsDuringTyping = true;
    }
}

std::optional<int> CursorAppsVC::clockTickInterval(ClockFormat format) {
    switch (format) {
    case ClockFormat::off:
        return std::nullopt;
    case ClockFormat::timeMedium:
    case ClockFormat::timeLong:
    case ClockFormat::timeDateMedium:
    case ClockFormat::timeDateLong:
        return 1;
    case ClockFormat::dateShort:
    case ClockFormat::dateMedium:
    case ClockFormat::dateLong:
        return 3600;
    case ClockFormat::timeShort:
    case ClockFormat::timeDateShort:
    case ClockFormat::weekdayTime:
        break;
    }
    return 60;
}

// Each tick is armed afresh from the wall clock's time, so after a sleep or a set clock the next one still
// falls where the shown unit changes.
void CursorAppsVC::startClockTimer() {
    tickingFormat = knownClockFormat(settings);
    if (!tickingFormat) return wallClock->cancel();
    armClockTick();
}

void CursorAppsVC::armClockTick() {
    wallClock->arm(nextLocalBoundary(wallClock->now(), *clockTickInterval(*tickingFormat)));
}

void CursorAppsVC::clockTickDue() {
    if (!tickingFormat) return;
    updateClockString(*tickingFormat);
    armClockTick();
}

void CursorAppsVC::updateClockString(ClockFormat format) {
    const QString text = formattedLocal(format, wallClock->now());
    model.update([&text](OverlayState& state) { state.clockString = text; });
}

void CursorAppsVC::reloadClockSettings() {
    if (settings.cursorAdditionShowClock.value_or(false)) {
        if (const auto format = knownClockFormat(settings)) {
            const QString text = formattedLocal(*format, wallClock->now());
            model.update([&](OverlayState& state) {
                state.clockFormat = *format;
                state.clockString = text;
            });
        }
    } else {
        model.update([](OverlayState& state) { state.clockFormat = ClockFormat::off; });
    }
    startClockTimer();
}
