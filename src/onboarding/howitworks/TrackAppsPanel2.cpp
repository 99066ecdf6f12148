/*
 * Plays the pointer's trip to a bouncing dock icon and its click there. The bounce starts when the
 * panel is shown, ahead of play(), and repeats through its own timers. play() starts the travel,
 * whose end leads after a short delay to click(), which presses the pointer, shows the ripple,
 * settles the bounce and later calls complete(). Animations and timers only change the offset,
 * bounce, scale and ripple members and ask for a repaint; paintScene draws whatever these hold.
 */
#include "onboarding/howitworks/TrackAppsPanel2.h"

#include "onboarding/howitworks/DemoPainting.h"
#include "ui/Look.h"
#include "ui/TimeScale.h"

#include <QPainter>
#include <QShowEvent>

namespace {
constexpr double checkingPointerSize = 28;
constexpr DemoPainting::NotificationIcon checkingNotification{22, 5, 11, 2, 1};
// In the group, from its centre: the arrow above, the icon below it moved 16 right and 8 up.
constexpr QPointF arrowInGroup(0, -11);
constexpr QPointF iconInGroup(16, 6);

constexpr double dockIcon = 28;
constexpr double dockSpacing = 4;
constexpr QSizeF dockPadding(8, 6);
constexpr double dockBelow = 8;
constexpr int mailIndex = 2;
// Negative, as y grows downwards: the icon rises 8 points.
constexpr double bounceHeight = -8;
constexpr int bounceStep = 300;
// Longer than the 300 ms up and 300 ms down together, which leaves the icon at rest for 200 ms
// between jumps.
constexpr int bouncePeriod = 800;
constexpr int clickDelay = 100;
constexpr int pressDuration = 100;
constexpr int releaseDelay = 150;
constexpr int rippleDuration = 600;
// Longer than the ripple's 600 ms, so the ripple has gone from the last picture when the panel
// reports its end.
constexpr int afterClick = 800;
constexpr double rippleSide = 28;
constexpr double rippleScale = 1.8;
} // namespace

TrackAppsPanel2::TrackAppsPanel2(QWidget* parent)
    : TrackAppsPanel(QStringLiteral("2. Check the App"), parent) {
    travel.setStartValue(0.0);
    travel.setEndValue(1.0);
    connect(&travel, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    // An animation stopped before its end does not emit finished, so a travel cut short by stop()
    // brings no click.
    connect(&travel, &QAbstractAnimation::finished, this,
            [this] { animationTimer.start(clickDelay, [this] { click(); }); });
    connect(&bouncing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        bounce = value.toDouble();
        update();
    });
    connect(&pressing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressScale = value.toDouble();
        update();
    });
}

// A quadratic Bézier curve whose control point is (25, 21.5), to the right of both ends, so the
// pointer swings out that way. Halfway, at t = 0.5, the weights 0.25, 0.5 and 0.25 give (9.5,
// 21.5).
QPointF TrackAppsPanel2::pointOnPath(double t) {
    const QPointF control(cursorStart.x() + 35, (cursorStart.y() + cursorEnd.y()) / 2);
    const double u = 1 - t;
    return u * u * cursorStart + 2 * u * t * control + t * t * cursorEnd;
}

void TrackAppsPanel2::showEvent(QShowEvent* event) {
    TrackAppsPanel::showEvent(event);
    // Spontaneous events come from the window system, for instance when a window is restored, and
    // must not set the pointer back. Once the panel has played, the dock icon stays still.
    if (event->spontaneous() || hasPlayed()) return;
    offset = cursorStart;
    startBounce();
}

void TrackAppsPanel2::setProgress(double value) {
    progress = std::min(value, 1.0);
    offset = pointOnPath(progress);
    update();
}

// One jump: up now, down when bounceReturn fires, and the next jump when bounceTimer calls this
// method again. Both halves start from the present height, so the icon does not leap if the half
// before was not quite over.
void TrackAppsPanel2::startBounce() {
    // On a time scale of 0 every wait is over at once: the bounce would never give way.
    if (TimeScale::milliseconds({bouncePeriod, QEasingCurve::Linear}) == 0) return;
    bouncing.stop();
    bouncing.setStartValue(bounce);
    bouncing.setEndValue(bounceHeight);
    TimeScale::apply(bouncing, {bounceStep, QEasingCurve::OutQuad});
    bouncing.start();
    bounceReturn.start(bounceStep, [this] {
        bouncing.stop();
        bouncing.setStartValue(bounce);
        bouncing.setEndValue(0.0);
        TimeScale::apply(bouncing, {bounceStep, QEasingCurve::InQuad});
        bouncing.start();
    });
    bounceTimer.start(bouncePeriod, [this] { startBounce(); });
}

// The timers are stopped first, or one of them would start another movement. The icon then eases
// down from wherever it is, so a click in mid-jump shows no jerk.
void TrackAppsPanel2::stopBounce() {
    bounceTimer.stop();
    bounceReturn.stop();
    bouncing.stop();
    bouncing.setStartValue(bounce);
    bouncing.setEndValue(0.0);
    TimeScale::apply(bouncing, {200, QEasingCurve::InOutQuad});
    bouncing.start();
}

// Resets the pointer and the click but not the bounce, which has been running since the panel was
// shown.
void TrackAppsPanel2::play() {
    progress = 0;
    offset = cursorStart;
    pressScale = 1;
    ripple = false;
    TimeScale::apply(travel, {travelDuration, QEasingCurve::InOutQuad});
    travel.start();
}

// Starts from the present scale, so a release that follows a press continues smoothly from where
// it got to.
void TrackAppsPanel2::press(double to, QEasingCurve::Type easing) {
    pressing.stop();
    pressing.setStartValue(pressScale);
    pressing.setEndValue(to);
    TimeScale::apply(pressing, {pressDuration, easing});
    pressing.start();
}

// At normal speed the pointer shrinks over 100 ms, stays small until 150 and is back to full size
// at 250. The ripple goes at 600 and complete() is called at 800, all counted from the click.
void TrackAppsPanel2::click() {
    press(0.9, QEasingCurve::OutQuad);
    ripple = true;
    stopBounce();
    update();
    releaseTimer.start(releaseDelay, [this] { press(1.0, QEasingCurve::InQuad); });
    rippleTimer.start(rippleDuration, [this] {
        ripple = false;
        update();
    });
    animationTimer.start(afterClick, [this] { complete(); });
}

void TrackAppsPanel2::stop() {
    travel.stop();
    animationTimer.stop();
    bounceTimer.stop();
    bounceReturn.stop();
    bouncing.stop();
}

void TrackAppsPanel2::paintScene(QPainter& painter, const QRectF& scene) const {
    paintDock(painter, scene);
    const QPointF centre = scene.center() + offset;
    paintPointerGroup(painter, centre);
    if (!ripple) return;
    const double base = painter.opacity();
    painter.setOpacity(base * 0.8);
    painter.setPen(QPen(Look::orange(palette()), 3 * rippleScale));
    painter.setBrush(Qt::NoBrush);
    // Gives a radius of 28 * 1.8 / 2 = 25.2. The ring is drawn outside the pointer's group, so the
    // press does not shrink it.
    const double radius = rippleSide * rippleScale / 2;
    painter.drawEllipse(centre, radius, radius);
    painter.setOpacity(base);
}

void TrackAppsPanel2::paintDock(QPainter& painter, const QRectF& scene) const {
    // Five icons, four gaps and the padding: 140 + 16 + 16 = 172 wide and 28 + 12 = 40 high. The
    // mail icon is the middle one of the five, so it lies at the scene's horizontal centre.
    const QSizeF row(5 * dockIcon + 4 * dockSpacing + 2 * dockPadding.width(),
                     dockIcon + 2 * dockPadding.height());
    const QRectF dock(scene.center().x() - row.width() / 2, scene.bottom() - dockBelow - row.height(),
                      row.width(), row.height());
    // The panel's thin material: the scene's blue, lightened.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.35));
    painter.drawRoundedRect(dock, 10, 10);
    const QColor placeholder = Look::withAlpha(Look::gray(palette()), 0.3);
    for (int i = 0; i < 5; ++i) {
        const QRectF icon(dock.left() + dockPadding.width() + i * (dockIcon + dockSpacing),
                          dock.top() + dockPadding.height(), dockIcon, dockIcon);
        if (i != mailIndex) {
            painter.setBrush(placeholder);
            painter.drawRoundedRect(icon, 6, 6);
            continue;
        }
        const QRectF mail = icon.translated(0, bounce);
        painter.setBrush(Look::blue(palette()));
        painter.drawRoundedRect(mail, 6, 6);
        DemoPainting::symbol(painter, SymbolIcon::Symbol::envelopeFill, mail.center(), 14, Qt::white);
        // The badge's centre lies 3 points in and 3 down from the corner; with a radius of 6 it
        // sticks out by 3 on both sides. It is placed from the moved icon, so it bounces along.
        const QPointF badge = mail.topRight() + QPointF(-6 + 3, 6 - 3);
        painter.setBrush(Look::red(palette()));
        painter.drawEllipse(badge, 6, 6);
        QFont digit = font();
        digit.setPixelSize(8);
        digit.setBold(true);
        painter.setFont(digit);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(badge - QPointF(6, 6), QSizeF(12, 12)), Qt::AlignCenter, QStringLiteral("1"));
        // The digit needed a pen; without this reset the placeholders still to come would get a
        // white outline.
        painter.setPen(Qt::NoPen);
    }
}

void TrackAppsPanel2::paintPointerGroup(QPainter& painter, QPointF centre) const {
    painter.save();
    painter.translate(centre);
    // Scaling after the move to centre shrinks arrow and icon towards the group's centre. The
    // sizes passed on stay the same, so a press reuses the kept pictures and adds none for each
    // scale.
    painter.scale(pressScale, pressScale);
    DemoPainting::pointer(painter, arrowInGroup, checkingPointerSize, Look::primary(palette()));
    DemoPainting::notificationIcon(painter, checkingNotification, iconInGroup, Look::blue(palette()));
    painter.restore();
}
