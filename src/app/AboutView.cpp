#include "app/AboutView.h"

#include "ui/WindowManners.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int padding = 16;
}

AboutView::AboutView(QImage logo, QWidget* parent)
    : QWidget(parent)
    , logo(std::move(logo)) {
    setFixedSize(300, 400);
    setWindowTitle(QStringLiteral("About Quillmere"));
    WindowManners::closeWithKeys(this);
}

AboutView* AboutView::create() {
    return new AboutView(QImage(QStringLiteral(":/images/QuillmereLogo.png")));
}

void AboutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 122, 255));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
    if (logo.isNull()) return;
    const QRectF space = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    QSizeF size = QSizeF(logo.size()).scaled(space.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(space.center() - QPointF(size.width() / 2, size.height() / 2), size), logo);
}
