#include "app/Popover.h"

#include "platform/common/Screens.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int gap = 4;
}

Popover::Popover(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The window manager and screen readers name the popover after what it shows.
    setWindowTitle(content->windowTitle());
    setAccessibleName(content->accessibleName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

QPoint Popover::origin(QSize size, const std::optional<QRect>& anchor, const QRect& screen) {
    if (!anchor) return {screen.right() + 1 - size.width() - gap, screen.top() + gap};
    const bool below = anchor->center().y() < screen.center().y();
    const int x = anchor->center().x() - size.width() / 2;
    const int y = below ? anchor->bottom() + 1 + gap : anchor->top() - gap - size.height();
    return {std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
            std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

void Popover::showRelativeTo(const std::optional<QRect>& anchor) {
    adjustSize();
    std::optional<ScreenInfo> screen =
        Screens::all().isEmpty() ? std::nullopt : std::optional(Screens::all().first());
    if (anchor) screen = Screens::screenUnderPointer(anchor->center());
    const QRect area = screen ? screen->visibleFrame : QRect(QPoint(0, 0), size());
    move(origin(size(), anchor, area));
    show();
    raise();
}
