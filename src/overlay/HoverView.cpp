#include "overlay/HoverView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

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

} // namespace

void HoverView::configureClock(const OverlayState& state) {
    clockView.configure(state.clockString,
                        resolvedNSFont(state.clockFontOption.fontFamilyName, state.clockSize),
                        state.clockColor, state.clockGlowColor, clockStrokeWidth, false);
}

HoverView::Layout HoverView::layout(const OverlayState& state) {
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
    if (iconSlot) {
        const QPointF base = origins[*iconSlot] + inset;
        for (const QPointF& origin : iconOrigins)
            result.iconRects.append(QRectF(base + origin + QPointF(0, -d), QSizeF(s + 2 * d, s + 2 * d)));
    }
    result.size = content + QSizeF(2 * padding, 2 * padding);
    return result;
}

QIcon HoverView::iconFor(const WatchedApp& app) {
    // Icons are looked up again whenever the set of shown applications changes.
    if (const auto it = icons.constFind(app.displayName); it != icons.cend()) return *it;
    WatchedApp copy = app;
    copy.loadIcon();
    const QIcon icon = copy.icon.value_or(QIcon());
    icons.insert(app.displayName, icon);
    return icon;
}

QImage HoverView::render(const Layout& laid, qreal dpr) {
    QList<QUuid> ids;
    for (const WatchedApp& app : laid.apps)
        ids.append(app.id);
    if (ids != iconsFor) {
        icons.clear();
        iconsFor = ids;
    }

    const QSize pixels(int(std::ceil(laid.size.width() * dpr)), int(std::ceil(laid.size.height() * dpr)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (laid.clockRect) clockView.draw(painter, *laid.clockRect);
    for (qsizetype i = 0; i < laid.apps.size(); ++i) {
        const QRectF rect = laid.iconRects[i];
        const QIcon icon = iconFor(laid.apps[i]);
        if (!icon.isNull()) icon.paint(&painter, rect.toAlignedRect());
    }
    return image;
}
