/*
 * Draws a card with a pointer and, beside it, a container of sample icons and clock that can be
 * dragged or moved with the arrow keys. The stored offset runs from the resting pointer to the
 * container; the layout, the alignment and the icons' order are derived from it and the sample. A
 * drag turns its movement into a new offset and emits it, while the setters change the preview
 * silently. A single-shot timer drives the demonstration, in which the pointer moves and the
 * opacity changes. Layout and container picture are cached with the values they were made from.
 */
#include "ui/InteractiveDragPreview.h"

#include "platform/x11/SystemPointerSize.h"
#include "settings/OverlayAlignment.h"
#include "settings/Placement.h"
#include "ui/Look.h"
#include "ui/PreviewBackground.h"
#include "ui/StrokedText.h"
#include "ui/TimeScale.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal cardRadius = 12;
constexpr qreal cardStrokeOpacity = 0.08;
constexpr qreal outlineRadius = 6;
constexpr qreal outlineWidth = 1.5;
constexpr qreal restingOutlineOpacity = 0.55;
constexpr qreal indicatorMargin = 15;
// The clock's text is drawn this much wider on either side than the room it takes.
constexpr qreal clockOverhang = 12;
// The clock's outline, as a percentage of its size.
constexpr qreal clockStrokePercent = 10;
constexpr double normalHeight = 350;
constexpr double largestPointerGrowth = 155;

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

QRectF centred(QPointF centre, QSizeF size) {
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// The three sample icons in the order shown: oldest first is blue "1st", green "2nd", orange "3rd".
struct SampleIcon {
    QColor colour;
    const char* label;
};
std::array<SampleIcon, 3> sampleIcons(StackOrder order, const QPalette& palette) {
    std::array<SampleIcon, 3> icons{
        {{Look::blue(palette), "1st"}, {Look::green(palette), "2nd"}, {Look::orange(palette), "3rd"}}};
    // Colour and label move together, so "1st" stays blue in either order.
    if (order == StackOrder::newestFirst) std::reverse(icons.begin(), icons.end());
    return icons;
}

QString clockText(const InteractiveDragPreview::Sample& sample) {
    return sample.clockText.isEmpty() ? QStringLiteral("12:00") : sample.clockText;
}

// Sizes below a point, or not numbers, draw at one point.
double drawnSize(double size) {
    return std::max(finiteOr(size, 1), 1.0);
}

QFont clockFont(const InteractiveDragPreview::Sample& sample) {
    return resolvedNSFont(sample.clockFontOption.fontFamilyName, drawnSize(sample.clockSize));
}

// A value that is not a number counts as fully opaque.
double opacityOf(double opacity) {
    return std::clamp(finiteOr(opacity, 1), 0.0, 1.0);
}

// A frame of the demonstration's moves.
constexpr int frameMs = 16;
} // namespace

InteractiveDragPreview::InteractiveDragPreview(SystemPointerSize& pointerSize, QWidget* parent)
    : QWidget(parent)
    , pointerSize(pointerSize) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(100);
    setAccessibleName(QStringLiteral("Preview"));
    setAccessibleDescription(
        QStringLiteral("Drag the container of icons and clock, or move it with the arrow "
                       "keys, to set where the items stand beside the pointer."));
    connect(&pointerSize, &SystemPointerSize::changed, this, &InteractiveDragPreview::refreshPointerSize);
    connect(&dots, &AnimatedDotGridBackground::progressed, this, qOverload<>(&QWidget::update));
    reordering.setStartValue(0.0);
    reordering.setEndValue(1.0);
    connect(&reordering, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    animationTicker.setSingleShot(true);
    animationTicker.setTimerType(Qt::PreciseTimer);
    connect(&animationTicker, &QTimer::timeout, this, &InteractiveDragPreview::tickAnimation);
    realTime.start();
    // Both orders start alike, so nothing fades in at first.
    drawnOrder = previousOrder = shownOrder(shown, offset);
    // Sets the height too, which depends on the pointer's scale.
    refreshPointerSize();
}

// While the preview is hidden only the wish is kept; showEvent starts the demonstration.
void InteractiveDragPreview::setAnimateOpacity(bool animate) {
    if (animate == animating) return;
    animating = animate;
    runAnimation(animating && isVisible());
}

// Starts or stops at the present moment of the demonstration's clock.
void InteractiveDragPreview::runAnimation(bool run) {
    // Brings the demonstration's clock up to now first, else the start or stop would be dated at
    // the last tick.
    tickAnimation();
    if (run)
        animation.startCursorAnimation();
    else
        animation.stopCursorAnimation();
    // The start or stop has changed what comes next, so the timer is set anew and the area
    // repainted.
    tickAnimation();
}

// Blends from the resting to the moving opacity: with 1 and 0.4, half way through the change gives
// 1 + (0.4 - 1) * 0.5 = 0.7.
double InteractiveDragPreview::containerOpacity() const {
    const double still = opacityOf(shown.defaultOpacity);
    return still + (opacityOf(shown.movingOpacity) - still) * animation.movingFraction();
}

// Scale 0 ends each glide and fade as it begins; the steps then wait, so the pointer rests at the centre.
void InteractiveDragPreview::tickAnimation() {
    const double realMs = realTime.nsecsElapsed() / 1e6;
    const double elapsed = realMs - lastRealMs;
    lastRealMs = realMs;
    // The scale stretches time: at 2, 32 ms of real time advance the demonstration by 16 ms. At 0
    // there is nothing to divide by, so transitions are finished instead.
    const double scale = TimeScale::factor();
    // Only where the pointer and the container were and now are.
    const QRect before = animatedArea();
    if (scale > 0)
        animation.advanceTo(animation.now() + elapsed / scale);
    else
        animation.finishTransitions();
    update(before | animatedArea());
    const std::optional<double> next = scale > 0 ? animation.nextChange() : std::nullopt;
    if (!next) {
        animationTicker.stop();
        return;
    }
    // Back from the demonstration's time to real time: 10 ms ahead at scale 2 is a wait of 20 ms.
    const double wait = (*next - animation.now()) * scale;
    // A change already due waits one frame, so the timer does not spin at zero. A later one is
    // rounded up, 2.3 ms to 3, so that the timer does not wake before it.
    animationTicker.start(wait <= 0 ? frameMs : std::max(1, int(std::ceil(wait))));
}

// The image and its hot spot are in device pixels and are divided by the ratio to match the
// widget's coordinates. One more pixel on each side covers smoothed edges.
QRect InteractiveDragPreview::animatedArea() const {
    const qreal ratio = devicePixelRatioF();
    const QRectF drawnPointer(pointerPosition() - QPointF(arrow.hotSpot) / ratio,
                              QSizeF(arrow.image.size()) / ratio);
    return paintedArea() | drawnPointer.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void InteractiveDragPreview::refreshPointerSize() {
    cursorScale = pointerSize.read().scale();
    arrow = ArrowPointerImage::picture();
    setFixedHeight(int(std::ceil(previewHeight())));
    update();
}

// A finite override is taken as it is. Otherwise the height grows with the pointer between scales
// 1 and 4: scale 1 gives 350, scale 2.5 gives 350 + 155 * 0.5 = 427.5, and 4 or more gives 505.
double InteractiveDragPreview::previewHeightFor(double cursorScale, std::optional<double> heightOverride) {
    if (heightOverride && std::isfinite(*heightOverride)) return *heightOverride;
    return normalHeight + largestPointerGrowth * std::clamp((cursorScale - 1) / 3, 0.0, 1.0);
}

void InteractiveDragPreview::setPreviewHeightOverride(std::optional<double> height) {
    heightOverride = height;
    setFixedHeight(int(std::ceil(previewHeight())));
}

QSize InteractiveDragPreview::sizeHint() const {
    return {400, int(std::ceil(previewHeight()))};
}

// Unlike a drag, this emits nothing. A coordinate that is not finite becomes 0.
void InteractiveDragPreview::setPlacementOffset(QPointF placementOffset) {
    const QPointF finite(finiteOr(placementOffset.x(), 0), finiteOr(placementOffset.y(), 0));
    if (finite == offset) return;
    // Must be taken before the offset changes, or the container would leave its old picture
    // behind.
    const QRect before = paintedArea();
    offset = finite;
    followShownOrder();
    update(before | paintedArea());
}

void InteractiveDragPreview::setSample(const Sample& sample) {
    if (sample == shown) return;
    shown = sample;
    followShownOrder();
    // A new sample can change the container's size as well as its looks, so the whole card is
    // drawn again.
    update();
}

// The order depends on the offset as well as the sample, so dragging the container to another side
// of the pointer can turn the icons round.
StackOrder InteractiveDragPreview::shownOrder(const Sample& sample, QPointF placementOffset) {
    // The side and alignments the stored angle of this offset gives the items beside the pointer.
    const PlacementAnchors anchors =
        placementAnchors(placementAngle({placementOffset.x(), placementOffset.y()}));
    return OverlayAlignment::iconsAreReversed(sample.orientation, sample.stackOrder, anchors.side,
                                              anchors.horizontal, anchors.vertical)
               ? StackOrder::newestFirst
               : StackOrder::oldestFirst;
}

// A change of the icons' order, by the sample or by the side the container stands on, fades in.
void InteractiveDragPreview::followShownOrder() {
    const StackOrder order = shownOrder(shown, offset);
    if (order == drawnOrder) return;
    // The order drawn until now becomes the one that fades out.
    previousOrder = drawnOrder;
    drawnOrder = order;
    // Starting an animation that is already running does nothing, so it is stopped first and the
    // fade begins at 0 again.
    reordering.stop();
    TimeScale::apply(reordering, Motion::previewStackOrder);
    reordering.start();
}

void InteractiveDragPreview::setShowsDotGrid(bool shows) {
    if (shows == showsDots) return;
    showsDots = shows;
    // While hidden, the reveal is left to showEvent.
    if (showsDots && isVisible()) dots.reveal();
    update();
}

// The pictures depend on the palette's colours and the font.
void InteractiveDragPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        // Neither cache is keyed by palette, font or style, so both must be dropped here or the
        // old looks would stay.
        picture.reset();
        laidOut.reset();
    }
}

void InteractiveDragPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window returns; the
    // reveal and the demonstration are not started again for it.
    if (event->spontaneous()) return;
    if (showsDots) dots.reveal();
    if (animating) runAnimation(true);
}

void InteractiveDragPreview::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The wish to animate stays set, so the next showEvent starts the demonstration again.
    if (!event->spontaneous() && animating) runAnimation(false);
}

// Aligns the items on the side that faces the pointer, and centres them when the container stands
// within about ten degrees of straight above or below. Offset (10, 40) has length 41.2 and 10 /
// 41.2 = 0.24, so left; (5, 40) gives 0.12, so centre. The length test also keeps a zero offset
// from being divided by.
Qt::Alignment InteractiveDragPreview::contentAlignment(QPointF placementOffset) {
    const double length = std::hypot(placementOffset.x(), placementOffset.y());
    if (length > 0.01 && placementOffset.x() / length > 0.17) return Qt::AlignLeft;
    if (length > 0.01 && placementOffset.x() / length < -0.17) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

// Places clock and icons relative to the container's top left corner, the clock above the icons.
// It is asked for on every paint and pointer test, so the result is kept until the sample or the
// alignment changes.
InteractiveDragPreview::ContainerLayout InteractiveDragPreview::containerLayout() const {
    const Qt::Alignment alignment = contentAlignment(offset);
    if (laidOut && laidOut->sample == shown && laidOut->alignment == alignment) return laidOut->layout;
    const double icon = drawnSize(shown.iconSize);
    const double clock = drawnSize(shown.clockSize);
    const bool row = shown.orientation == Orientation::horizontal;
    // Three icons and the two gaps between them: icons of 40 in a row take 120 plus two gaps by
    // 40.
    const QSizeF icons =
        row ? QSizeF(3 * icon + 2 * iconSpacing, icon) : QSizeF(icon, 3 * icon + 2 * iconSpacing);
    // The clock's natural width is its text plus twice 12 points of outline room, less the 24 it gives back.
    const double clockWidth =
        shown.showClock ? std::ceil(QFontMetricsF(clockFont(shown)).horizontalAdvance(clockText(shown)) +
                                    2 * clockOverhang) -
                              2 * clockOverhang
                        : 0;
    const double stackWidth = std::max(icons.width(), clockWidth);
    const double iconsTop = containerPadding + (shown.showClock ? clock + iconSpacing : 0);
    // The wider of clock and icons fills the stack's width; this moves the narrower one within it.
    const auto left = [&](double width) {
        if (alignment == Qt::AlignLeft) return containerPadding;
        if (alignment == Qt::AlignRight) return containerPadding + stackWidth - width;
        return containerPadding + (stackWidth - width) / 2;
    };
    ContainerLayout layout;
    layout.size = QSizeF(stackWidth + 2 * containerPadding, iconsTop + icons.height() + containerPadding);
    if (shown.showClock) layout.clock = QRectF(left(clockWidth), containerPadding, clockWidth, clock);
    const QPointF first(left(icons.width()), iconsTop);
    for (int i = 0; i < 3; ++i) {
        const double along = i * (icon + iconSpacing);
        layout.icons[i] = QRectF(first + (row ? QPointF(along, 0) : QPointF(0, along)), QSizeF(icon, icon));
    }
    laidOut = LaidOut{shown, alignment, layout};
    return layout;
}

// With a clock, the container's centre lies half its height below the point the offset names: 50
// lower for a container 100 high. Whatever turns an offset into a centre or back must use this
// same amount.
double InteractiveDragPreview::clockCorrection() const {
    return shown.showClock ? contentSize().height() / 2 : 0;
}

QPointF InteractiveDragPreview::containerCenter(QPointF pointer) const {
    return pointer + offset + QPointF(0, clockCorrection());
}

// During a drag the dragged position counts, so the container does not follow the demonstration's
// pointer.
QRectF InteractiveDragPreview::containerRect() const {
    return centred(dragPosition.value_or(containerCenter(pointerPosition())), contentSize());
}

// Grows with the pointer's scale: at 1 it reaches 12 points each way, a square of 24; at 4 it
// reaches 24, a square of 48.
QRectF InteractiveDragPreview::exclusionSquare() const {
    const double half = 4 * cursorScale + 8;
    const QPointF c = restingPointer();
    return {c.x() - half, c.y() - half, 2 * half, 2 * half};
}

// Appears once a dragged container comes within 15 points of the square, before it touches it.
// Keyboard moves leave dragging unset and so do not show it.
bool InteractiveDragPreview::showsExclusionIndicator() const {
    if (!dragging || !dragPosition) return false;
    const double m = indicatorMargin;
    return centred(*dragPosition, contentSize()).intersects(exclusionSquare().adjusted(-m, -m, m, m));
}

// Moves the container out by the shortest way; one that only touches the square stays. For a
// square from -12 to 12 and a 40 by 20 container centred at (5, 15), the ways are left 37, right
// 27, up 37 and down 7, so it goes down to (5, 22). Ties favour vertical over horizontal, down
// over up and right over left.
QPointF InteractiveDragPreview::pushOutOfExclusion(QPointF p, QSizeF size, const QRectF& exclusion) {
    const QRectF r = centred(p, size);
    if (!r.intersects(exclusion)) return p;
    const double left = r.right() - exclusion.left();
    const double right = exclusion.right() - r.left();
    const double up = r.bottom() - exclusion.top();
    const double down = exclusion.bottom() - r.top();
    if (std::min(up, down) <= std::min(left, right))
        return up < down ? QPointF(p.x(), p.y() - up) : QPointF(p.x(), p.y() + down);
    return left < right ? QPointF(p.x() - left, p.y()) : QPointF(p.x() + right, p.y());
}

QPointF InteractiveDragPreview::keptOnCard(QPointF p, QSizeF size, const QRectF& card) {
    const auto along = [](double at, double low, double high) {
        // A container larger than the card would turn the limits round, which std::clamp does not
        // allow, so it is centred: 120 on a card of 100 gives limits 60 and 40, and 50 is taken.
        return low <= high ? std::clamp(at, low, high) : (low + high) / 2;
    };
    return {along(p.x(), card.left() + size.width() / 2, card.right() - size.width() / 2),
            along(p.y(), card.top() + size.height() / 2, card.bottom() - size.height() / 2)};
}

// The gesture measures from where it began and the pointer at rest, also while the demonstration moves the
// drawn one, so pushes never add up. The container stays on the card, where a press can grab it again.
void InteractiveDragPreview::moveContainer(QPointF translation) {
    const QPointF c = restingPointer();
    // Set by a gesture's first move and kept until endDrag, since each translation is measured
    // from the start of the gesture.
    if (!dragAnchor) dragAnchor = containerCenter(c);
    const QSizeF size = contentSize();
    const QRectF card = rect();
    const QPointF pushed =
        pushOutOfExclusion(keptOnCard(*dragAnchor + translation, size, card), size, exclusionSquare());
    // The push can lead off the card, so the limits are applied once more. The card has the last
    // word, even where the container then overlaps the square.
    const QPointF moved = keptOnCard(pushed, size, card);
    const QRect before = paintedArea();
    dragPosition = moved;
    // The reverse of containerCenter for the resting pointer, so the container keeps its place
    // when the drag ends there.
    offset = QPointF(moved.x() - c.x(), moved.y() - c.y() - clockCorrection());
    followShownOrder();
    update(before | paintedArea());
    emit placementOffsetDragged(offset);
}

// Without a dragged position the container stands by the drawn pointer again, which the
// demonstration may have moved meanwhile; hence both areas are repainted.
void InteractiveDragPreview::endDrag() {
    const QRect before = paintedArea();
    dragging = false;
    dragAnchor.reset();
    dragPosition.reset();
    update(before | paintedArea());
}

double InteractiveDragPreview::clockStroke() const {
    return clockStrokePercent / 100 * drawnSize(shown.clockSize);
}

// The clock's text reaches 12 points beyond the container on either side, and its outline further.
QRect InteractiveDragPreview::containerArea() const {
    // A clock of size 40 has a stroke of 4, so the area reaches 6 above and below and 12 + 6 = 18
    // to either side.
    const double reach = clockStroke() + 2;
    const double sideways = shown.showClock ? clockOverhang + reach : 2;
    return containerRect().adjusted(-sideways, -reach, sideways, reach).toAlignedRect();
}

// The indicator is part of the area only while shown, so callers must measure before and after a
// change to have it drawn and wiped.
QRect InteractiveDragPreview::paintedArea() const {
    const QRect indicator = exclusionSquare().adjusted(-2, -2, 2, 2).toAlignedRect();
    return showsExclusionIndicator() ? containerArea() | indicator : containerArea();
}

void InteractiveDragPreview::mousePressEvent(QMouseEvent* event) {
    // Every press stays here, so a window moved by its background does not move.
    event->accept();
    // Only a press on the container can begin a drag; one elsewhere on the card is taken without
    // effect.
    if (event->button() == Qt::LeftButton && containerRect().contains(event->position()))
        pressedAt = event->position();
}

void InteractiveDragPreview::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!pressedAt || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF translation = event->position() - *pressedAt;
    // The threshold holds only until the drag begins. After that the container follows the full
    // way from the press, also when the pointer comes back close to it.
    if (!dragging && std::hypot(translation.x(), translation.y()) < dragThreshold) return;
    dragging = true;
    moveContainer(translation);
}

void InteractiveDragPreview::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    pressedAt.reset();
    // A press that never passed the threshold moved nothing, so there is nothing to end.
    if (dragging) endDrag();
}

// Each arrow key is a drag of its own: one point, ten with Shift.
void InteractiveDragPreview::keyPressEvent(QKeyEvent* event) {
    const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = {-step, 0};
        break;
    case Qt::Key_Right:
        by = {step, 0};
        break;
    case Qt::Key_Up:
        by = {0, -step};
        break;
    case Qt::Key_Down:
        by = {0, step};
        break;
    default:
        // Leaves other keys to the base class, which lets the parent have them.
        QWidget::keyPressEvent(event);
        return;
    }
    // An arrow key during a mouse drag is swallowed: it would use the mouse's anchor, and its
    // endDrag would break off the gesture.
    if (dragging) return;
    moveContainer(by);
    // Ends at once, so the next key press takes its anchor from the offset just set.
    endDrag();
}

void InteractiveDragPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    // A rounded clip is costly for every later drawing; it is needed only where a corner is repainted.
    const int r = int(std::ceil(cardRadius));
    const QRect across = rect().adjusted(0, r, 0, -r);
    const QRect down = rect().adjusted(r, 0, -r, 0);
    // The two bands leave out just the four corners: on a card 400 by 350 they are the full width
    // from 12 to 338 and the full height from 12 to 388. A repaint within either touches no
    // corner, so a plain rectangle will do.
    if (across.contains(event->rect()) || down.contains(event->rect())) {
        painter.setClipRect(rect());
    } else {
        QPainterPath clip;
        clip.addRoundedRect(card, cardRadius, cardRadius);
        painter.setClipPath(clip);
    }
    PreviewBackground::drawSurface(painter, card, cardRadius, cardStrokeOpacity, palette());
    if (showsDots) dots.paint(painter, card, cardRadius, palette());
    // Later drawings cover earlier ones, so the container lies over the indicator and the pointer.
    paintPointer(painter);
    paintExclusionIndicator(painter);
    paintContainer(painter);
    // The focus shows as the card's edge in the accent colour, as on the other controls, lined inside in the
    // highlighted text colour so it also shows on a card as blue as the accent.
    if (hasFocus()) {
        // The two lines lie side by side: the first, 2 wide and centred 1 inside the edge, covers
        // 0 to 2; the second, 1.5 wide at 2.75, covers 2 to 3.5.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Look::accent(palette()), 2));
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), cardRadius - 1, cardRadius - 1);
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1.5));
        painter.drawRoundedRect(card.adjusted(2.75, 2.75, -2.75, -2.75), cardRadius - 2.75,
                                cardRadius - 2.75);
    }
}

// The image as the desktop draws the pointer, its hot spot on the pointer position.
void InteractiveDragPreview::paintPointer(QPainter& painter) const {
    if (arrow.image.isNull()) return;
    // A copy, so the ratio set below does not change the stored picture.
    QImage image = arrow.image;
    const qreal ratio = devicePixelRatioF();
    image.setDevicePixelRatio(ratio);
    painter.drawImage(pointerPosition() - QPointF(arrow.hotSpot) / ratio, image);
}

void InteractiveDragPreview::paintExclusionIndicator(QPainter& painter) const {
    if (!showsExclusionIndicator()) return;
    // Half the line's width, so the stroke stays inside the square.
    const double inset = outlineWidth / 2;
    painter.save();
    painter.setPen(QPen(QColor::fromRgbF(1, 0, 0, 0.35), outlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(exclusionSquare().adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

// While the icons change places it is drawn afresh each frame; otherwise from its picture.
void InteractiveDragPreview::paintContainer(QPainter& painter) const {
    const QRectF frame = containerRect();
    if (reordering.state() == QAbstractAnimation::Running) {
        drawContainer(painter, frame.topLeft());
        return;
    }
    const bool lit = dragging || hasFocus();
    const qreal ratio = devicePixelRatioF();
    const Qt::Alignment alignment = contentAlignment(offset);
    const double opacity = containerOpacity();
    // The picture holds as long as everything it shows is the same, so a container that only moves
    // is not drawn anew. While the opacity changes, each step makes a new one.
    if (!picture || !(picture->sample == shown) || picture->order != drawnOrder ||
        picture->alignment != alignment || picture->lit != lit || picture->ratio != ratio ||
        picture->opacity != opacity) {
        const QRect area = containerArea();
        QPixmap pixmap(area.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        // Where the frame begins within the picture, which is larger by the clock's overhang and
        // outline. A frame at x 100.5 in an area from 82 gives 18.5, and drawing subtracts it
        // again.
        const QPointF origin = frame.topLeft() - area.topLeft();
        QPainter drawing(&pixmap);
        drawing.setRenderHint(QPainter::Antialiasing);
        drawContainer(drawing, origin);
        picture = ContainerPicture{pixmap, origin, shown, drawnOrder, alignment, lit, ratio, opacity};
    }
    painter.drawPixmap(frame.topLeft() - picture->origin, picture->pixmap);
}

// Items at the opacity squared and the dashed outline at the opacity, as the design layers them.
void InteractiveDragPreview::drawContainer(QPainter& painter, QPointF topLeft) const {
    const ContainerLayout layout = containerLayout();
    const QRectF frame(topLeft, layout.size);
    const double opacity = containerOpacity();
    painter.save();
    // At opacity 0.5 the items are drawn at 0.25 and the outline at 0.5.
    painter.setOpacity(opacity * opacity);
    if (layout.clock) paintClock(painter, layout.clock->translated(frame.topLeft()));
    paintIcons(painter, layout, frame.topLeft());
    painter.setOpacity(opacity);
    const QColor accent = Look::accent(palette());
    QPen dashes(dragging || hasFocus() ? accent : Look::withAlpha(accent, restingOutlineOpacity),
                outlineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths: 5 points on, 4 off.
    dashes.setDashPattern({5 / outlineWidth, 4 / outlineWidth});
    dashes.setMiterLimit(10);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    const double inset = outlineWidth / 2;
    painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), outlineRadius, outlineRadius);
    painter.restore();
}

void InteractiveDragPreview::paintIcons(QPainter& painter, const ContainerLayout& layout,
                                        QPointF origin) const {
    // At rest this is 1, so only the present order is drawn. A quarter into a fade the old order
    // has 0.75 of the opacity and the new one 0.25.
    const double reorder =
        reordering.state() == QAbstractAnimation::Running ? reordering.currentValue().toDouble() : 1;
    // The container's own opacity is already on the painter; each part multiplies it instead of
    // replacing it.
    const double baseOpacity = painter.opacity();
    const auto drawOrder = [&](StackOrder order, double part) {
        if (part <= 0) return;
        painter.setOpacity(baseOpacity * part);
        const auto icons = sampleIcons(order, palette());
        for (int i = 0; i < 3; ++i) {
            const QRectF tile = layout.icons[i].translated(origin);
            const double side = tile.width();
            const double radius = 0.22 * side;
            Look::fillRounded(painter, tile, radius, icons[i].colour);
            QFont font = this->font();
            // Sizes follow the tile: a side of 40 gives a radius of 8.8 and text 15 pixels high.
            // Qt takes no pixel size below 1, hence the floor for tiny tiles.
            font.setPixelSize(std::max(1, int(std::lround(0.38 * side))));
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(tile, Qt::AlignCenter, QString::fromLatin1(icons[i].label));
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3), 0.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(tile, radius, radius);
        }
    };
    drawOrder(previousOrder, 1 - reorder);
    drawOrder(drawnOrder, reorder);
    painter.setOpacity(baseOpacity);
}

// Outlined in the glow colour, then filled on top, so the outer half of the outline shows.
void InteractiveDragPreview::paintClock(QPainter& painter, const QRectF& area) const {
    // The layout took the overhang off the clock's width, so it is given back here: a clock 60
    // wide is drawn in 84.
    StrokedText::draw(painter, area.adjusted(-clockOverhang, 0, clockOverhang, 0), clockText(shown),
                      clockFont(shown), shown.clockColor.value_or(QColor(Qt::black)), shown.clockGlowColor,
                      clockStrokePercent / 100 * drawnSize(shown.clockSize));
}
