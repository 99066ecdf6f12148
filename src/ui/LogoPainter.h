#pragma once

#include <QPixmap>

class QPainter;
class QRectF;

// The Quillmere logo, drawn rather than stretched from a picture, so it stays sharp at every scale: a
// rounded dark square, three green strokes and a white pointer arrow in a dark outline (the bundled
// QuillmereLogo.png, the icon, at 256 pixels).
namespace LogoPainter {
// Fills target, a square, with the logo.
void paint(QPainter& painter, const QRectF& target);
// The logo size units across, at the screen's device pixel ratio.
QPixmap pixmap(int size, qreal devicePixelRatio);
} // namespace LogoPainter
