#include "overlay/ViewController.h"

#include "overlay/BackdropPainter.h"
#include "overlay/QMWindow.h"
#include "overlay/QMWindowController.h"
#include "overlay/RowBands.h"
#include "overlay/SpotlightSettings.h"
#include "platform/common/ScreenCapture.h"
#include "platform/common/Screens.h"
#include "settings/AppConfig.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

SpotlightSettings current() {
    return SpotlightSettings::from(AppConfig::shared().settings);
}

// A rectangle scaled about its own centre.
QRectF scaled(const QRectF& rect, double by) {
    const QPointF centre = rect.center();
    const QSizeF size = rect.size() * by;
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// The picture of the screen under the pointer; none when the pointer is on no screen or the screen
// cannot be read.
QImage screenUnderPointer() {
    const auto index = Screens::displayIDUnderPointer();
    if (!index) return {};
    const QList<ScreenInfo> screens = Screens::all();
    return *index < screens.size() ? ScreenCapture::grab(screens[*index]) : QImage();
}

// Where no picture of the screen could be taken, the spotlight shows its window's own grey.
const QColor windowGrey(128, 128, 128);

} // namespace

ViewController::ViewController(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&pulseAnimation, &SpotlightPulse::scaleChanged, this, &ViewController::applyScale);
}

ViewController::~ViewController() = default;

bool ViewController::inWindow() const {
    // An empty view has no pointer position relative to it.
    return qobject_cast<const QMWindow*>(window()) != nullptr && !size().isEmpty();
}

void ViewController::viewWillAppear() {
    const SpotlightSettings settings = current();
    lensSize = QSize(settings.diameter, settings.diameter);
    lens.setSize(lensSize);
    const int inner = settings.innerRingDiameter();
    const int outer = settings.outerRingDiameter();
    innerRing = QRect(0, 0, inner, inner);
    outerRing = QRect(0, 0, outer, outer);
    lineWidth = settings.ringLineWidth();
    ringsExist = true;
    ringsPicture = QImage();
    scale = 1;

    snapshot = screenUnderPointer();
    // Qt marks a picture of a scaled screen with the scale; it is measured here against the view's size.
    snapshot.setDevicePixelRatio(1);
    crop = QImage();
    lensPicture = QImage();
    shown = nullptr;
    if (!snapshot.isNull()) {
        blur.setSource(snapshot);
        shown = &snapshot;
    }
    moveSpotlight(Screens::pointerInQtCoordinates());
    startPulse();
    update();
}

void ViewController::viewDidDisappear() {
    pulseAnimation.stop();
    shown = nullptr;
    snapshot = QImage();
    crop = QImage();
    lensPicture = QImage();
    blur.setSource(QImage());
}

void ViewController::moveSpotlight(QPointF screenPoint) {
    if (!inWindow()) return;
    const QPointF p = mapFromGlobal(screenPoint);
    const QRect before = spotlightBounds(scale);
    if (ringsExist) {
        const int x = int(p.x());
        const int y = int(p.y());
        innerRing.moveTo(x - innerRing.width() / 2, y - innerRing.height() / 2);
        outerRing.moveTo(x - outerRing.width() / 2, y - outerRing.height() / 2);
    }
    if (snapshot.isNull()) {
        update(before | spotlightBounds(scale));
        return;
    }
    const SpotlightSettings settings = current();
    cutLens(p);
    lens = QRectF(p.x() - settings.diameter / 2.0, p.y() - settings.diameter / 2.0, lensSize.width(),
                  lensSize.height());
    if (settings.blurAmount > 0) {
        const QPointF relative(p.x() / width(), p.y() / height());
        shown = &blur.render(QPointF(relative.x() * snapshot.width(), relative.y() * snapshot.height()),
                             settings.blurAmount);
        update();
    } else {
        shown = &snapshot;
        update(before | spotlightBounds(scale));
    }
}

// The lens shows the snapshot's pixels under it, as many of them as the screen has under the lens (more
// than the view's on a scaled screen). A lens reaching past the snapshot's edge shows the part inside it
// where that part lies, not stretched.
void ViewController::cutLens(QPointF point) {
    const QPointF relative(point.x() / width(), point.y() / height());
    const QSize pixels(qRound(lensSize.width() * double(snapshot.width()) / width()),
                       qRound(lensSize.height() * double(snapshot.height()) / height()));
    const QRect wanted(QPoint(int(std::floor(snapshot.width() * relative.x() - pixels.width() / 2.0)),
                              int(std::floor(snapshot.height() * relative.y() - pixels.height() / 2.0))),
                       pixels);
    const QRect inside = wanted & snapshot.rect();
    if (inside.isEmpty()) {
        // Nothing of the snapshot under it: the lens keeps what it showed.
        crop = QImage();
        return;
    }
    crop = snapshot.copy(inside);
    lensPicture = crop;
    lensPictureOffset = inside.topLeft() - wanted.topLeft();
}

void ViewController::startPulse() {
    const auto* spotlightWindow = qobject_cast<const QMWindow*>(window());
    const QMWindowController* controller = spotlightWindow ? spotlightWindow->windowController() : nullptr;
    if (!controller) return;
    pulseAnimation.stop();
    pulseAnimation.setShape(SpotlightPulse::shapeFor(current()));
    if (controller->quick) return;
    pulseAnimation.start();
    applyScale(pulseAnimation.scale());
}

void ViewController::applyScale(double newScale) {
    if (newScale == scale) return;
    const QRect before = spotlightBounds(scale);
    scale = newScale;
    update(before | spotlightBounds(scale));
}

QRect ViewController::spotlightBounds(double atScale) const {
    if (!ringsExist) return {};
    return ringsBounds(atScale) | scaled(lens, atScale).toAlignedRect();
}

QRect ViewController::ringsBounds(double atScale) const {
    const double margin = lineWidth * atScale / 2 + 2;
    return scaled(outerRing, atScale).adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

void ViewController::resizeEvent(QResizeEvent*) {
    moveSpotlight(Screens::pointerInQtCoordinates());
}

void ViewController::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (!shown) {
        painter.fillRect(area, windowGrey);
    } else {
        // The snapshot covers the view; the blurred copy is a whole number of times smaller than it, and
        // a whole-number scale is the painter's quickest.
        const double shrink = shown == &snapshot ? 1 : blur.factor();
        const QTransform toView =
            QTransform::fromScale(shrink * width() / snapshot.width(), shrink * height() / snapshot.height());
        if (toView.isIdentity())
            painter.drawImage(area, *shown, area);
        else
            BackdropPainter::paint(painter, *shown, toView, event->region());
    }
    if (!ringsExist) return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!lensPicture.isNull()) {
        // The picture is painted as a brush, so only the round lens is drawn, and scaled with it about
        // the lens's centre.
        const QPointF centre = lens.center();
        const QTransform toView =
            QTransform::fromScale(double(width()) / snapshot.width(), double(height()) / snapshot.height());
        const QPointF offset = toView.map(QPointF(lensPictureOffset));
        QBrush picture(lensPicture);
        picture.setTransform(
            toView * QTransform::fromTranslate(lens.x() + offset.x(), lens.y() + offset.y()) *
            QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(scale, scale) *
            QTransform::fromTranslate(centre.x(), centre.y()));
        lensPainter.paint(painter, picture, scaled(lens, scale), devicePixelRatioF());
    }
    paintRings(painter);
    // Nothing more for the helper threads until the pointer moves or the pulse asks for a frame.
    RowBands::shared().rest();
}

// The rings lie a whole number of pixels from where they were drawn, at every pointer position, so their
// picture is placed rather than stroked again; where a pixel of the screen is not a whole number of device
// pixels, they are stroked in place.
void ViewController::paintRings(QPainter& painter) {
    const QRect area = ringsBounds(scale);
    const double ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio)) return strokeRings(painter);
    if (ringsPicture.isNull() || ringsPictureScale != scale || ringsPicture.devicePixelRatio() != ratio) {
        ringsPicture = QImage(area.size() * int(ratio), QImage::Format_ARGB32_Premultiplied);
        ringsPicture.setDevicePixelRatio(ratio);
        ringsPicture.fill(Qt::transparent);
        QPainter picture(&ringsPicture);
        picture.setRenderHint(QPainter::Antialiasing);
        picture.translate(-area.topLeft());
        strokeRings(picture);
        ringsPictureScale = scale;
    }
    painter.drawImage(area.topLeft(), ringsPicture);
}

void ViewController::strokeRings(QPainter& painter) const {
    painter.setBrush(Qt::NoBrush);
    for (const auto& [ring, colour] : {std::pair{innerRing, Qt::white}, std::pair{outerRing, Qt::black}}) {
        painter.setPen(QPen(colour, lineWidth * scale));
        painter.drawEllipse(scaled(ring, scale));
    }
}
