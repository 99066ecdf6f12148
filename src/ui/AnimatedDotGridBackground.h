#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantAnimation>

class QPainter;
class QPalette;

// A light panel covered with a regular grid of small dark dots, which uncovers itself from the leading
// edge to the trailing edge each time it is revealed. A preview draws it behind its sample items and
// repaints on progressed(). In a dark theme the panel is dark and its dots light, so that it does not
// glare out of the window and the sample items keep their contrast on it.
class AnimatedDotGridBackground : public QObject {
    Q_OBJECT
public:
    // spacing (between dot centres, both ways) must be greater than 0.
    explicit AnimatedDotGridBackground(double spacing = 24, double dotDiameter = 3,
                                       QObject* parent = nullptr);

    // Starts uncovering from nothing, on the shared time scale.
    void reveal();
    // The part of the width uncovered, 0 to 1.
    double revealProgress() const { return progress; }
    // The panel and its dots over area, as far as uncovered, clipped to corners of cornerRadius.
    void paint(QPainter& painter, const QRectF& area, qreal cornerRadius, const QPalette& palette) const;

    // The width uncovered at that progress: never less than one point.
    static double revealedWidth(double width, double progress);
    // Centres of the dots on a canvas of that size: rows and columns from spacing / 2 in steps of spacing,
    // up to and including the canvas's edge.
    static QList<QPointF> dotCentres(QSizeF canvas, double spacing);

signals:
    void progressed();

private:
    double spacing;
    double dotDiameter;
    double progress = 0;
    QVariantAnimation uncovering;
};
