#include "overlay/HoverView.h"

#include "overlay/TimerOutline.h"
#include "overlay/ViewModel.h"
#include "platform/common/InstalledApplications.h"
#include "timers/TimerDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sizes come from a hand-editable file; anything beyond this is a mistake, not a wish.
constexpr double largestItem = 1024;

double itemSize(double size) {
    return std::isfinite(size) ? std::clamp(size, 0.0, largestItem) : 0;
}

struct Slot {
    QSizeF size;  // what the item claims in its stack
    QRectF drawn; // where it draws, relative to its slot's top-left corner
};

// Offset of an item of extent `item` along the cross axis of a stack of extent `total`.
double crossOffset(int alignment, double total, double item) {
    switch (alignment) {
    case 0:
        return 0;
    case 1:
        return (total - item) / 2;
    default:
        return total - item;
    }
}

// Places items along a stack; returns each slot's top-left corner and the stack's size.
QSizeF stack(const StackLayout& layout, const QList<QSizeF>& sizes, QList<QPointF>& origins) {
    double along = 0;
    double across = 0;
    for (const QSizeF& size : sizes)
        across = std::max(across, layout.horizontal ? size.height() : size.width());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSizeF& size = sizes[i];
        if (i > 0) along += layout.spacing;
        const double cross =
            crossOffset(layout.alignment, across, layout.horizontal ? size.height() : size.width());
        origins.append(layout.horizontal ? QPointF(along, cross) : QPointF(cross, along));
        along += layout.horizontal ? size.width() : size.height();
    }
    return layout.horizontal ? QSizeF(along, across) : QSizeF(across, along);
}

// Positions of items in a centre-aligned column; returns the column's size.
QSizeF centredColumn(const QList<QSizeF>& sizes, double spacing, QList<QPointF>& origins) {
    return stack(StackLayout{false, int(HorizontalAlignment::center), spacing}, sizes, origins);
}

bool visualizes(const OverlayState& state, const TimerEntries& activeTimers) {
    return state.timerEnabled && !activeTimers.isEmpty();
}

} // namespace

void HoverView::configureClock(const OverlayState& state) {
    const QFont font = resolvedNSFont(state.clockFontOption.fontFamilyName, state.clockSize);
    if (state.clockString != clockView.text() || font != clockView.font() ||
        state.clockColor != clockView.fillColor() || state.clockGlowColor != clockView.strokeColor() ||
        clockView.strokeWidth() != clockStrokeWidth)
        clockPicture.invalidate();
    clockView.configure(state.clockString, font, state.clockColor, state.clockGlowColor, clockStrokeWidth,
                        false);
}

HoverView::Layout HoverView::layout(const OverlayState& state, const TimerEntries& activeTimers) {
    Layout result;
    const bool clockShown = state.clockFormat != ClockFormat::off;
    QList<Slot> items;
    std::optional<qsizetype> clockSlot;
    std::optional<qsizetype> iconSlot;

    const auto addClock = [&] {
        configureClock(state);
        const double width = clockView.intrinsicContentSize().width();
        clockSlot = items.size();
        items.append({QSizeF(std::max(0.0, width - 2 * clockInset), itemSize(state.clockSize)),
                      QRectF(-clockInset, 0, width, itemSize(state.clockSize))});
    };

    if (clockShown && state.clockFirstInStack) addClock();

    const std::optional<TimerSection> section = timerSection(state, activeTimers);
    std::optional<qsizetype> sectionSlot;
    if (section) {
        sectionSlot = items.size();
        items.append({section->size, QRectF(QPointF(), section->size)});
    }

    // With the arcs around the pointer, the label of further timers stands in the stack by itself.
    std::optional<MoreTimersLabel> radialLabel;
    if (state.timerEnabled && state.timerVisualization == TimerVisualizationType::radial &&
        activeTimers.size() > TimerDrawing::maxTimers)
        radialLabel.emplace(activeTimers.size(), state);
    std::optional<qsizetype> labelSlot;
    if (radialLabel) {
        labelSlot = items.size();
        items.append({radialLabel->size(), QRectF(QPointF(), radialLabel->size())});
    }

    result.apps = state.displayedApps();
    const double s = itemSize(state.iconSize);
    const double d = 0.1 * s;
    QList<QPointF> iconOrigins;
    if (!result.apps.isEmpty()) {
        const QList<QSizeF> iconSizes(result.apps.size(), QSizeF(s + 2 * d, s));
        const QSizeF iconStack = stack(state.iconLayout(), iconSizes, iconOrigins);
        iconSlot = items.size();
        items.append({iconStack, QRectF(QPointF(), iconStack)});
    }

    if (clockShown && !state.clockFirstInStack) addClock();

    QList<QSizeF> sizes;
    for (const Slot& item : items)
        sizes.append(item.size);
    QList<QPointF> origins;
    const QSizeF content = stack(state.topLevelLayout(), sizes, origins);
    const QPointF inset(padding, padding);

    if (clockSlot) result.clockRect = items[*clockSlot].drawn.translated(origins[*clockSlot] + inset);
    if (sectionSlot) placeSection(result, *section, origins[*sectionSlot] + inset);
    if (labelSlot)
        result.moreTimersLabel = Placed<MoreTimersLabel>{
            *radialLabel, items[*labelSlot].drawn.translated(origins[*labelSlot] + inset)};
    if (iconSlot) {
        const QPointF base = origins[*iconSlot] + inset;
        for (const QPointF& origin : iconOrigins)
            result.iconRects.append(QRectF(base + origin + QPointF(0, -d), QSizeF(s + 2 * d, s + 2 * d)));
    }
    result.size = content + QSizeF(2 * padding, 2 * padding);
    result.radialTimerOverlay = radialTimerOverlay(state, activeTimers);
    finishTimers(result);
    return result;
}

QColor HoverView::timerBackgroundColor(const OverlayState& state, const TimerEntry& entry) {
    return timerStyle(state).levelColor(entry);
}

QColor HoverView::timerTextColor(const OverlayState& state, const TimerEntry& entry) {
    return TimerDrawing::levelColor(entry, state.timerTextColorRunning, state.timerTextColorWarning,
                                    state.timerTextColorCritical, state.timerTextColorComplete);
}

QList<HoverView::Placed<TimerRowView>> HoverView::timerTextList(const OverlayState& state,
                                                                const TimerEntries& visible) {
    QList<Placed<TimerRowView>> rows;
    QList<QSizeF> sizes;
    for (const TimerEntry& entry : visible) {
        rows.append(
            {TimerRowView(entry, timerBackgroundColor(state, entry), timerTextColor(state, entry), state),
             {}});
        sizes.append(rows.last().view.size());
    }
    QList<QPointF> origins;
    centredColumn(sizes, timerSpacing, origins);
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].rect = QRectF(origins[i], sizes[i]);
    return rows;
}

LinearTimerView HoverView::linearTimerView(const OverlayState& state, const TimerEntries& visible) {
    return LinearTimerView{timerStyle(state), visible, state.timerLinearWidth, state.timerLinearHeight};
}

std::optional<HoverView::TimerSection> HoverView::timerSection(const OverlayState& state,
                                                               const TimerEntries& activeTimers) {
    if (!visualizes(state, activeTimers) || state.timerVisualization == TimerVisualizationType::radial)
        return std::nullopt;
    const TimerEntries visible = ViewModel::visibleTimers(activeTimers);
    TimerSection section;
    QSizeF main;
    if (state.timerVisualization == TimerVisualizationType::linear) {
        section.bars = Placed<LinearTimerView>{linearTimerView(state, visible), {}};
        main = section.bars->view.size();
    } else {
        section.rows = timerTextList(state, visible);
        for (const auto& row : std::as_const(section.rows))
            main = main.expandedTo(QSizeF(row.rect.right(), row.rect.bottom()));
    }
    QList<QSizeF> sizes{main};
    if (activeTimers.size() > TimerDrawing::maxTimers) {
        section.label = Placed<MoreTimersLabel>{MoreTimersLabel(activeTimers.size(), state), {}};
        sizes.append(section.label->view.size());
    }
    QList<QPointF> origins;
    const QSizeF column = centredColumn(sizes, timerSpacing, origins);
    // The gap below the clock is kept wherever the clock stands.
    const QPointF top(0, state.clockFormat != ClockFormat::off ? timerTopPadding : 0);
    for (auto& row : section.rows)
        row.rect.translate(origins[0] + top);
    if (section.bars) section.bars->rect = QRectF(origins[0] + top, main);
    if (section.label) section.label->rect = QRectF(origins[1] + top, sizes[1]);
    section.size = column + QSizeF(0, top.y() + timerBottomPadding);
    return section;
}

std::optional<HoverView::Placed<RadialTimerView>>
HoverView::radialTimerOverlay(const OverlayState& state, const TimerEntries& activeTimers) {
    const QPointF center = state.radialTimerCenterInContent;
    if (!visualizes(state, activeTimers) || state.timerVisualization != TimerVisualizationType::radial ||
        !std::isfinite(center.x()) || !std::isfinite(center.y()))
        return std::nullopt;
    const RadialTimerView view{timerStyle(state), ViewModel::visibleTimers(activeTimers),
                               state.timerArcThickness, radialSweepDegrees};
    const double half = view.frameSide() / 2;
    return Placed<RadialTimerView>{view, QRectF(center - QPointF(half, half), QSizeF(2 * half, 2 * half))};
}

void HoverView::placeSection(Layout& laid, const TimerSection& section, QPointF origin) {
    for (const auto& row : section.rows)
        laid.timerRows.append({row.view, row.rect.translated(origin)});
    if (section.bars)
        laid.linearTimers =
            Placed<LinearTimerView>{section.bars->view, section.bars->rect.translated(origin)};
    if (section.label)
        laid.moreTimersLabel =
            Placed<MoreTimersLabel>{section.label->view, section.label->rect.translated(origin)};
}

// What the timers add to the picture's extent and whether it must be redrawn while nothing else changes.
void HoverView::finishTimers(Layout& laid) {
    QRectF drawn(QPointF(), laid.size);
    const QRectF bound = drawn.adjusted(-farthestReach, -farthestReach, farthestReach, farthestReach);
    for (const auto& row : std::as_const(laid.timerRows)) {
        drawn |= row.rect;
        if (row.view.pulses()) laid.frameInterval = TimerDrawing::frameInterval(timerTextFramesPerSecond);
    }
    if (laid.linearTimers) drawn |= laid.linearTimers->view.drawnRect(laid.linearTimers->rect.topLeft());
    if (laid.moreTimersLabel) drawn |= laid.moreTimersLabel->view.drawnRect(laid.moreTimersLabel->rect);
    if (laid.radialTimerOverlay) {
        const QRectF arcs = laid.radialTimerOverlay->view.drawnRect(laid.radialTimerOverlay->rect.center());
        // Arcs wholly beyond the picture would only cost frames of nothing.
        if (arcs.intersects(bound)) {
            drawn |= arcs;
            laid.frameInterval = laid.radialTimerOverlay->view.frameInterval();
        } else {
            laid.radialTimerOverlay.reset();
        }
    }
    laid.drawnRect = drawn & bound;
}

QRect HoverView::pictureRect(const Layout& laid, qreal dpr) {
    const QRectF& drawn = laid.drawnRect;
    const QPoint topLeft(int(std::floor(drawn.left() * dpr)), int(std::floor(drawn.top() * dpr)));
    const QPoint end(int(std::ceil(drawn.right() * dpr)), int(std::ceil(drawn.bottom() * dpr)));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

// A picture of size whose pixels lie in one of the kept canvases while the picture is alive. A fresh
// picture of a long row of icons would cost the system zeroing its pages at every frame.
QImage HoverView::canvas(QSize size) {
    const auto fits = [size](const QImage& kept) {
        return kept.width() >= size.width() && kept.height() >= size.height();
    };
    // A canvas still held by the picture made from it (the window shows it) is left alone.
    auto free = std::find_if(canvases.begin(), canvases.end(),
                             [&](QImage& kept) { return !kept.isNull() && kept.isDetached() && fits(kept); });
    if (free == canvases.end()) {
        free = std::find_if(canvases.begin(), canvases.end(),
                            [](QImage& kept) { return kept.isNull() || kept.isDetached(); });
        // Room to grow, as a row of icons does one icon at a time.
        const QSize room(size.width() + size.width() / 2, size.height() + size.height() / 2);
        drawingOn.reset();
        if (free == canvases.end()) return QImage(size, QImage::Format_ARGB32_Premultiplied);
        *free = QImage(room, QImage::Format_ARGB32_Premultiplied);
        // Fresh pixels hold whatever the memory held.
        canvasInk[std::size_t(free - canvases.begin())] = QRect(QPoint(), room);
    }
    drawingOn = std::size_t(free - canvases.begin());
    uchar* const bits = free->bits();
    const qsizetype stride = free->bytesPerLine();
    return QImage(
        bits, size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied,
        [](void* held) { delete static_cast<QImage*>(held); }, new QImage(*free));
}

QImage HoverView::render(const Layout& laid, qreal dpr, double referenceSeconds) {
    const QRect pixels = pictureRect(laid, dpr);
    QImage image = canvas(pixels.size());
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-QPointF(pixels.topLeft()) / dpr);
    const QRect copied = copiedIconPixels(painter, laid) & image.rect();
    const QRegion stale = drawingOn ? canvasInk[*drawingOn] & image.rect() : QRegion(image.rect());
    clear(image, stale - copied);
    if (laid.clockRect)
        clockPicture.draw(painter, *laid.clockRect,
                          [&](QPainter& canvas) { clockView.draw(canvas, *laid.clockRect); });
    if (!copied.isEmpty()) painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawIcons(painter, laid);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawTimers(painter, laid, referenceSeconds);
    // What lies beyond this picture in the canvas stays as the pictures before left it.
    if (drawingOn)
        canvasInk[*drawingOn] =
            inked(painter, laid, copied, image.rect()) + (canvasInk[*drawingOn] - image.rect());
    return image;
}

// Where a picture may have left ink: the clock's and the icons' pictures, which are drawn inside their
// pixels, or the whole picture where other things were drawn or the icons were not copied.
QRegion HoverView::inked(const QPainter& painter, const Layout& laid, const QRect& copied,
                         const QRect& whole) {
    if (copied.isEmpty() || !laid.timerRows.isEmpty() || laid.linearTimers || laid.moreTimersLabel ||
        laid.radialTimerOverlay)
        return whole;
    QRegion ink(copied);
    if (laid.clockRect) ink += painter.deviceTransform().mapRect(*laid.clockRect).toAlignedRect() & whole;
    return ink;
}

// Icons are drawn on whole logical pixels, which may reach past their rectangles, and smooth scaling
// blends into the pixels around: the icons' picture holds all of it, so a later icon never meets a cut edge.
QRectF HoverView::iconArea(const Layout& laid) {
    QRectF area;
    for (const QRectF& rect : laid.iconRects)
        area |= rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    return area;
}

// The device pixels the icons' picture may simply be copied onto, as nothing else is drawn there before
// it: over cleared pixels, blending it would give the same. Empty where that does not hold, or where a
// fractional scale could leave a pixel of the edge uncovered.
QRect HoverView::copiedIconPixels(const QPainter& painter, const Layout& laid) {
    if (laid.apps.isEmpty() || painter.device()->devicePixelRatioF() != 1) return {};
    const QTransform device = painter.deviceTransform();
    const QRect icons = device.mapRect(iconArea(laid)).toAlignedRect();
    if (laid.clockRect && device.mapRect(*laid.clockRect).toAlignedRect().intersects(icons)) return {};
    return icons;
}

// A long row of icons covers most of its picture and the rest is mostly empty already: clearing all of it
// would cost as much again as drawing the icons.
void HoverView::clear(QImage& image, const QRegion& stale) {
    const qsizetype pixel = sizeof(QRgb);
    uchar* const bits = image.bits();
    for (const QRect& rect : stale)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memset(bits + y * image.bytesPerLine() + rect.left() * pixel, 0, rect.width() * pixel);
}

// Hundreds of icons are drawn once for each change of the shown applications, not at every frame.
void HoverView::drawIcons(QPainter& painter, const Layout& laid) {
    if (laid.apps.isEmpty()) return;
    InstalledApplications& installed = InstalledApplications::shared();
    IconsShown shown{{}, laid.iconRects, 0};
    for (const WatchedApp& app : laid.apps)
        shown.names.append(app.displayName);
    const QRectF area = iconArea(laid);
    // A lookup reads the folders again when they changed, so the reading counted is the icons' own.
    installed.iconNamed(shown.names.first());
    shown.reading = installed.readCount();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize side = laid.iconRects.first().toAlignedRect().size();
    if (!iconsPicture.view || iconsPicture.view->reading != shown.reading ||
        iconsPicture.view->rects.first().toAlignedRect().size() != side)
        iconPixmaps.clear();
    const auto paintFrom = [&](qsizetype first) {
        return [&, first](QPainter& canvas) {
            for (qsizetype i = first; i < laid.apps.size(); ++i)
                drawIcon(canvas, laid.iconRects[i].toAlignedRect(), shown.names[i], side, dpr);
        };
    };
    // A new icon at the end of the row is painted alone onto the icons already painted.
    if (const auto& kept = iconsPicture.view;
        kept && shown.extends(*kept) &&
        iconsPicture.layer.extend(painter, area, paintFrom(kept->names.size())))
        iconsPicture.view = shown;
    iconsPicture.draw(painter, shown, area, paintFrom(0));
}

bool HoverView::IconsShown::extends(const IconsShown& earlier) const {
    const qsizetype count = earlier.names.size();
    return reading == earlier.reading && names.size() > count && names.first(count) == earlier.names &&
           rects.first(count) == earlier.rects;
}

// Centred at its own size, as an icon paints itself: small icons are not blown up.
void HoverView::drawIcon(QPainter& canvas, const QRect& rect, const QString& name, QSize side, qreal dpr) {
    auto pixmap = iconPixmaps.constFind(name);
    if (pixmap == iconPixmaps.cend())
        pixmap = iconPixmaps.insert(name, InstalledApplications::shared().iconNamed(name).pixmap(side, dpr));
    if (pixmap->isNull()) return;
    const QSize size = pixmap->deviceIndependentSize().toSize();
    canvas.drawPixmap(
        QRect(rect.topLeft() + QPoint((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2),
              size),
        *pixmap);
}

void HoverView::drawTimers(QPainter& painter, const Layout& laid, double referenceSeconds) {
    for (const auto& row : laid.timerRows)
        row.view.draw(painter, row.rect, referenceSeconds);
    if (const auto& bars = laid.linearTimers) {
        const QPointF origin = bars->rect.topLeft();
        linearPicture.draw(painter, bars->view, bars->view.drawnRect(origin),
                           [&](QPainter& canvas) { bars->view.draw(canvas, origin); });
    }
    if (const auto& label = laid.moreTimersLabel)
        labelPicture.draw(painter, label->view, label->view.drawnRect(label->rect),
                          [&](QPainter& canvas) { label->view.draw(canvas, label->rect); });
    if (const auto& radial = laid.radialTimerOverlay)
        radial->view.draw(painter, radial->rect.center(), referenceSeconds, radialPicture);
}
