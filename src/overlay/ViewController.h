#pragma once

#include "overlay/LensPainter.h"
#include "overlay/SpotlightPulse.h"
#include "overlay/ZoomBlur.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

// The spotlight's content: the frozen picture of the screen, zoom-blurred towards the pointer, a sharp
// round lens cut from the same picture at the pointer, a white inner and a black outer ring around it,
// and the pulse that scales lens and rings. Coordinates are the view's own, top-left origin.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // Set-up before each showing: new rings, a new picture of the screen under the pointer, the lens and
    // blur at the pointer, the pulse.
    void viewWillAppear();
    // Stops the pulse and lets go of the pictures.
    void viewDidDisappear();
    // Centres rings, lens and blur on a point in global coordinates.
    void moveSpotlight(QPointF screenPoint);
    void startPulse();

    // Frames before the pulse's scale, which each one takes about its own centre.
    QRect innerRingFrame() const { return innerRing; }
    QRect outerRingFrame() const { return outerRing; }
    QRectF lensFrame() const { return lens; }
    double ringLineWidth() const { return lineWidth; }
    double spotlightScale() const { return scale; }
    SpotlightPulse& pulse() { return pulseAnimation; }

    // The picture of the screen, the part of it the lens shows, and the blurred picture drawn under the
    // lens (smaller than the view when blurred; none before the first showing).
    const QImage& baseImage() const { return snapshot; }
    const QImage& overlayImage() const { return crop; }
    const QImage& backdrop() const { return shown ? *shown : noPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The layout pass: the spotlight is centred on the pointer again.
    void resizeEvent(QResizeEvent* event) override;

private:
    bool inWindow() const;
    void applyScale(double newScale);
    void cutLens(QPointF point);
    // What the spotlight covers at a scale, in whole pixels, for repainting.
    QRect spotlightBounds(double atScale) const;
    // What the rings cover at a scale, in whole pixels.
    QRect ringsBounds(double atScale) const;
    void paintRings(QPainter& painter);
    void strokeRings(QPainter& painter) const;

    bool ringsExist = false;
    QRect innerRing;
    QRect outerRing;
    double lineWidth = 0;
    QSize lensSize;
    QRectF lens;
    double scale = 1;

    // The rings as last drawn, at ringsPictureScale; only the scale changes them, a move only places them.
    QImage ringsPicture;
    double ringsPictureScale = 0;

    // In its own pixels, which are more than the view's on a scaled screen.
    QImage snapshot;
    QImage crop;
    // What the lens shows: the last crop that held anything, and where it lies in the lens (the snapshot's
    // pixels).
    QImage lensPicture;
    QPoint lensPictureOffset;
    LensPainter lensPainter;
    ZoomBlur blur;
    const QImage* shown = nullptr;
    QImage noPicture;
    SpotlightPulse pulseAnimation;
};
