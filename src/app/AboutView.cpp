/*
 * Paints a fixed-size window with a gradient behind a centred square logo, and gives assistive
 * technology the version and build as its description.
 */
#include "app/AboutView.h"

#include "services/AppInfo.h"
#include "ui/FrameAccessibility.h"
#include "ui/LogoPainter.h"
#include "ui/WindowManners.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int padding = 16;
}

AboutView::AboutView(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(300, 400);
    FrameAccessibility::tellAsFrame(this);
    setWindowTitle(QStringLiteral("About Quillmere"));
    setAccessibleDescription(
        QStringLiteral("Quillmere, version %1, %2").arg(AppInfo::version(), AppInfo::buildString()));
    WindowManners::closeWithKeys(this);
}

AboutView* AboutView::create() {
    return new AboutView;
}

void AboutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 122, 255));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
    const QRectF space = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    // The largest square inside the padding: 300 by 400 leaves 268 by 368, so the side is 268 and
    // the logo's corner lies at (16, 66).
    const double side = std::min(space.width(), space.height());
    LogoPainter::paint(painter, QRectF(space.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
}
