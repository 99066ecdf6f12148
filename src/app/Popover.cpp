#include "app/Popover.h"

#include "platform/common/Screens.h"
#include "ui/FrameAccessibility.h"
#include "ui/ScreenKeeper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
constexpr int gap = 4;
// How often, and how many times, a popover just shown looks where its anchor is.
constexpr int followIntervalMs = 250;
constexpr int followLooks = 40;
} // namespace

Popover::Popover(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    FrameAccessibility::tellAsFrame(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The window manager and screen readers name the popover after what it shows.
    setWindowTitle(content->windowTitle());
    setAccessibleName(content->accessibleName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    qApp->installEventFilter(this);
    follow.setInterval(followIntervalMs);
    connect(&follow, &QTimer::timeout, this, &Popover::followAnchor);
}

void Popover::performClose() {
    closing = true;
    close();
    closing = false;
}

void Popover::closeEvent(QCloseEvent* event) {
    if (closing || quitting || !onCloseRequest) return event->accept();
    event->ignore();
    // After this close has ended: a content that closes at once would find a close still under way.
    QMetaObject::invokeMethod(
        this, [this] { onCloseRequest(); }, Qt::QueuedConnection);
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        quitting = true;
        // A quit that another window refused leaves the popover as it was.
        QTimer::singleShot(0, this, [this] { quitting = false; });
    }
    return QWidget::eventFilter(watched, event);
}

QPoint Popover::origin(QSize size, const std::optional<QRect>& anchor, const QRect& screen) {
    if (!anchor) return {screen.right() + 1 - size.width() - gap, screen.top() + gap};
    const bool below = anchor->center().y() < screen.center().y();
    const int x = anchor->center().x() - size.width() / 2;
    const int y = below ? anchor->bottom() + 1 + gap : anchor->top() - gap - size.height();
    return {std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
            std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

void Popover::showRelativeTo(std::function<std::optional<QRect>()> anchorNow) {
    anchor = std::move(anchorNow);
    adjustSize();
    placeBy(anchor());
    // Moved onto a monitor of another scale (by the window manager's keys), it takes its size in that
    // monitor's units.
    ScreenKeeper::watch(this);
    show();
    raise();
    looksLeft = followLooks;
    follow.start();
}

void Popover::placeBy(const std::optional<QRect>& at) {
    anchoredTo = at;
    std::optional<ScreenInfo> screen =
        Screens::all().isEmpty() ? std::nullopt : std::optional(Screens::all().first());
    if (at) screen = Screens::screenUnderPointer(at->center());
    const QRect area = screen ? screen->visibleFrame : QRect(QPoint(0, 0), size());
    // On a screen smaller than the content the popover takes the screen's size rather than reach off it.
    resize(size().boundedTo(area.size()));
    move(origin(size(), at, area));
    placedAt = pos();
}

void Popover::followAnchor() {
    // A popover the user (or the window manager) has put elsewhere stays there.
    if (--looksLeft < 0 || !isVisible() || pos() != placedAt) return follow.stop();
    const std::optional<QRect> now = anchor();
    if (now && now != anchoredTo) placeBy(now);
}
