#pragma once

#include "platform/x11/ArrowPointerImage.h"
#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "ui/AnimatedDotGridBackground.h"
#include "ui/CursorAnimation.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <optional>

class SystemPointerSize;

// What the user will see beside the pointer, in a card: the desktop's arrow pointer at its size in the
// middle and, beside it, a container of three sample icons and, optionally, a sample clock, at the offset
// given. The user drags the container with the mouse, or moves it with the arrow keys while the preview
// has the focus; it is kept on the card and clear of a small square around the resting pointer, and every
// step is reported as a new offset. The icons stand in the order the items beside the pointer give them.
// While it animates opacity, the sample pointer demonstrates the two opacities: it travels a loop of moves
// and pauses, the container travels with it and fades to the moving opacity while it moves. The preview
// stores nothing itself. A mouse press anywhere on it stays with it, so it never moves a window that is
// dragged by its background.
class InteractiveDragPreview : public QWidget {
    Q_OBJECT
public:
    // What the container shows.
    struct Sample {
        Orientation orientation = Orientation::horizontal;
        StackOrder stackOrder = StackOrder::oldestFirst;
        bool showClock = false;
        // Empty shows "12:00".
        QString clockText;
        // None: black, as the items beside the pointer draw a clock with no stored colour.
        std::optional<QColor> clockColor;
        QColor clockGlowColor = Qt::white;
        ClockFontOption clockFontOption;
        // The items' sizes beside the pointer, in points.
        double iconSize = 20;
        double clockSize = 20;
        double defaultOpacity = 1;
        // Shown while the demonstration moves the pointer.
        double movingOpacity = 1;
        bool operator==(const Sample&) const = default;
    };

    // How the container is laid out: its padded size, and where the clock and the icons stand in it.
    struct ContainerLayout {
        QSizeF size;
        // Where the clock takes room; its text is drawn 12 points wider on either side.
        std::optional<QRectF> clock;
        std::array<QRectF, 3> icons;
    };

    static constexpr double dragThreshold = 10;
    static constexpr double iconSpacing = 4;
    static constexpr double containerPadding = 6;

    explicit InteractiveDragPreview(SystemPointerSize& pointerSize, QWidget* parent = nullptr);

    // From the pointer to the container: to its centre, or to its top edge while it shows a clock.
    QPointF placementOffset() const { return offset; }
    // A number that is not finite counts as 0.
    void setPlacementOffset(QPointF placementOffset);
    const Sample& sample() const { return shown; }
    void setSample(const Sample& sample);
    void setShowsDotGrid(bool shows);
    void setPreviewHeightOverride(std::optional<double> height);
    const AnimatedDotGridBackground& dotGrid() const { return dots; }
    // Runs the demonstration while the preview is shown; off brings the pointer back to the centre.
    void setAnimateOpacity(bool animate);
    bool animateOpacity() const { return animating; }
    const CursorAnimation& cursorAnimation() const { return animation; }
    // The container's opacity as drawn now: the still one, or on the way to the moving one.
    double containerOpacity() const;

    // The desktop's pointer size, as a factor of the normal one.
    double systemCursorScale() const { return cursorScale; }
    double previewHeight() const { return previewHeightFor(cursorScale, heightOverride); }
    // Where the sample pointer points: the card's centre, or where the demonstration has moved it.
    QPointF pointerPosition() const { return restingPointer() + animation.cursorAnimationOffset(); }
    // The card's centre, where the pointer rests: drags and the square around the pointer measure from it.
    QPointF restingPointer() const { return QRectF(rect()).center(); }
    ContainerLayout containerLayout() const;
    QSizeF contentSize() const { return containerLayout().size; }
    // Where the container's centre stands for a pointer at that position.
    QPointF containerCenter(QPointF pointer) const;
    // The offset that stands the container's centre at centre from the pointer, as the items beside the
    // pointer stand for an angle: an offset counts from the container's top while the clock shows.
    QPointF offsetCentredAt(QPointF centre) const { return centre - QPointF(0, clockCorrection()); }
    // The container's rectangle as drawn now, during a drag too.
    QRectF containerRect() const;
    // The square around the resting pointer that a drag keeps the container out of.
    QRectF exclusionSquare() const;
    bool isDragging() const { return dragging; }
    // The red circle around the pointer, drawn while a drag brings the container near the square.
    bool showsExclusionIndicator() const;

    static double previewHeightFor(double cursorScale, std::optional<double> heightOverride);
    // p moved out of the exclusion square the shortest way, for a container of that size centred on it;
    // ties move it up or down rather than sideways, and down or right rather than up or left.
    static QPointF pushOutOfExclusion(QPointF p, QSizeF size, const QRectF& exclusion);
    // How the items line up: on their edge nearer the pointer when they stand to its right or left.
    static Qt::Alignment contentAlignment(QPointF placementOffset);
    // The order the items beside the pointer show the icons in for a container at that offset: the stack
    // order, reversed on the sides where the items reverse it.
    static StackOrder shownOrder(const Sample& sample, QPointF placementOffset);
    // p moved as little as needed for a container of that size centred on it to lie on the card; on a card
    // too small for it, centred on the card.
    static QPointF keptOnCard(QPointF p, QSizeF size, const QRectF& card);
    // The icons' order as drawn now.
    StackOrder iconOrder() const { return drawnOrder; }

    QSize sizeHint() const override;

signals:
    // At every step of a drag or a key press that moves the container, also when the offset stays the
    // same, and at no other time.
    void placementOffsetDragged(QPointF placementOffset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The container drawn once, with its opacities, kept while only its place changes.
    struct ContainerPicture {
        QPixmap pixmap;
        // Where the container's top-left corner lies in the pixmap, in points.
        QPointF origin;
        Sample sample;
        StackOrder order;
        Qt::Alignment alignment;
        bool lit;
        qreal ratio;
        double opacity;
    };
    // What the container's layout was made for.
    struct LaidOut {
        Sample sample;
        Qt::Alignment alignment;
        ContainerLayout layout;
    };

    void refreshPointerSize();
    void followShownOrder();
    // Moves the demonstration's clock to now, on the animation time scale, and waits for its next change.
    void tickAnimation();
    void runAnimation(bool run);
    // The area a change of the container's place or look repaints: where it is drawn, and the indicator.
    QRect paintedArea() const;
    // The area the demonstration changes: the drawn pointer and the container.
    QRect animatedArea() const;
    QRect containerArea() const;
    double clockStroke() const;
    // Moves the container to where it would stand at translation from where the gesture began.
    void moveContainer(QPointF translation);
    void endDrag();
    double clockCorrection() const;
    void paintPointer(QPainter& painter) const;
    void paintExclusionIndicator(QPainter& painter) const;
    void paintContainer(QPainter& painter) const;
    void drawContainer(QPainter& painter, QPointF topLeft) const;
    void paintIcons(QPainter& painter, const ContainerLayout& layout, QPointF origin) const;
    void paintClock(QPainter& painter, const QRectF& area) const;

    SystemPointerSize& pointerSize;
    double cursorScale = 1;
    ArrowPointerImage::Picture arrow;
    Sample shown;
    QPointF offset;
    std::optional<double> heightOverride;
    bool showsDots = false;
    AnimatedDotGridBackground dots;
    // The order the icons had before a change of their order, faded out while the new one fades in.
    StackOrder previousOrder = StackOrder::oldestFirst;
    StackOrder drawnOrder = StackOrder::oldestFirst;
    QVariantAnimation reordering;
    std::optional<QPointF> pressedAt;
    bool dragging = false;
    std::optional<QPointF> dragAnchor;
    std::optional<QPointF> dragPosition;
    bool animating = false;
    CursorAnimation animation{[this] { return previewHeight(); }};
    QTimer animationTicker;
    QElapsedTimer realTime;
    double lastRealMs = 0;
    mutable std::optional<LaidOut> laidOut;
    mutable std::optional<ContainerPicture> picture;
};
