#include "overlay/BackdropPainter.h"

#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QImage backdropPattern(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37) & 255, (y * 11) & 255, (x * y) & 255));
    return picture;
}

// Qt's own enlarging draw, as one painter makes it.
void drawWithOnePainter(QPainter& painter, const QImage& picture, const QTransform& toView) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toView);
    painter.drawImage(QPointF(), picture);
}

// A view drawing the picture either way, rendered as the window's backing store is: its painter draws
// into an image, offset by where the view lies and clipped to what is repainted.
class Backdrop : public QWidget {
public:
    Backdrop(const QImage& picture, const QTransform& toView, bool shared)
        : picture(picture)
        , toView(toView)
        , shared(shared) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // What lets the rows be shared out.
        EXPECT_EQ(painter.paintEngine()->paintDevice()->devType(), QInternal::Image);
        EXPECT_LE(painter.deviceTransform().type(), QTransform::TxTranslate);
        if (shared)
            BackdropPainter::paint(painter, picture, toView, event->region());
        else
            drawWithOnePainter(painter, picture, toView);
    }

private:
    QImage picture;
    QTransform toView;
    bool shared;
};

QImage rendered(Backdrop& view, QPoint offset, const QRegion& area) {
    QImage target(view.size() + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::magenta);
    view.render(&target, offset, area, QWidget::RenderFlags());
    return target;
}

} // namespace

// Shared out between threads, the enlarged picture comes out pixel for pixel as one painter draws it, at
// whole and fractional scales, with the view offset in its image and with only parts of it repainted;
// nothing outside the repainted parts is touched.
TEST(BackdropPainter, DrawsWhatOnePainterDraws) {
    const QImage picture = backdropPattern(QSize(160, 100));
    const struct {
        QSize view;
        QPoint offset;
        QRegion area;
    } cases[] = {
        {{480, 300}, {0, 0}, QRegion(0, 0, 480, 300)},
        {{480, 300}, {7, 13}, QRegion(0, 0, 480, 300)},
        {{480, 300}, {0, 0}, QRegion(33, 41, 150, 150)},
        {{480, 300}, {3, 0}, QRegion(33, 41, 150, 150) | QRegion(300, 10, 90, 270)},
        {{437, 251}, {0, 5}, QRegion(0, 0, 437, 251)},
    };
    for (const auto& c : cases) {
        const QTransform toView = QTransform::fromScale(double(c.view.width()) / picture.width(),
                                                        double(c.view.height()) / picture.height());
        Backdrop shared(picture, toView, true);
        Backdrop alone(picture, toView, false);
        shared.resize(c.view);
        alone.resize(c.view);
        EXPECT_EQ(rendered(shared, c.offset, c.area), rendered(alone, c.offset, c.area))
            << c.view.width() << "x" << c.view.height() << " at " << c.offset.x() << "," << c.offset.y();
    }
}
