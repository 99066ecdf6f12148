#pragma once

#include "overlay/StrokedTextFieldView.h"
#include "settings/OverlayState.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <optional>

// The content beside the pointer: the clock and the icons of the applications waiting for attention,
// stacked as the view model says. It only lays out and draws; it keeps no state of its own beyond a
// cache of the icons it has looked up.
class HoverView {
public:
    static constexpr double padding = 6;
    static constexpr double clockStrokeWidth = 10;
    // The clock claims this much less width on each side than it draws.
    static constexpr double clockInset = 12;

    struct Layout {
        QSizeF size;
        std::optional<QRectF> clockRect;
        QList<QRectF> iconRects;
        QList<WatchedApp> apps;
    };

    Layout layout(const OverlayState& state);
    // The content's ideal size, padding included.
    QSizeF sizeThatFits(const OverlayState& state) { return layout(state).size; }
    // Draws laid-out content at device pixel ratio dpr into a transparent image of its size.
    QImage render(const Layout& laid, qreal dpr);

private:
    void configureClock(const OverlayState& state);
    QIcon iconFor(const WatchedApp& app);

    StrokedTextFieldView clockView;
    QHash<QString, QIcon> icons;
    QList<QUuid> iconsFor;
};
