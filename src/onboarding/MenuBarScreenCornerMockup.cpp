/*
 * Paints a picture of a screen's top edge with a translucent bar, the status icon, three system
 * glyphs and an arrow pointing up at the icon. Everything along the bar is measured from the right
 * edge, so a change of width moves the icon, glyphs and arrow together. iconMidX is the shared
 * anchor: paintEvent places all three from it, and callers can line up with the same point.
 */
#include "onboarding/MenuBarScreenCornerMockup.h"

#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor skyBlue(84, 171, 214);
constexpr int rightPadding = 16;
constexpr int itemSpacing = 12;
constexpr SymbolIcon::Symbol systemGlyphs[] = {SymbolIcon::Symbol::speakerWave2Fill, SymbolIcon::Symbol::wifi,
                                               SymbolIcon::Symbol::battery100};
constexpr int glyphCount = int(std::size(systemGlyphs));
constexpr int glyphWidth = 14;
constexpr QSize statusIconBox(28, 18);

} // namespace

MenuBarScreenCornerMockup::MenuBarScreenCornerMockup(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(mockupHeight);
    setAccessibleName(QStringLiteral("Quillmere's icon in the panel's system tray"));
}

double MenuBarScreenCornerMockup::iconMidX() const {
    // One gap for each glyph, since the first is also set apart from the status icon. That makes 3
    // * 14 + 3 * 12 = 78, so at a width of 300 the centre is 300 - 16 - 78 - 14 = 192.
    const int glyphs = glyphCount * glyphWidth + glyphCount * itemSpacing;
    return width() - rightPadding - glyphs - statusIconBox.width() / 2.0;
}

void MenuBarScreenCornerMockup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF screen(0, 0, width(), mockupHeight);
    const double r = screenCornerRadius;
    QPainterPath shape;
    // Runs clockwise from the bottom left; the negative sweeps round the two top corners, while
    // the bottom ones stay square.
    shape.moveTo(0, screen.bottom());
    shape.lineTo(0, r);
    shape.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    shape.lineTo(screen.right() - r, 0);
    shape.arcTo(QRectF(screen.right() - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    shape.lineTo(screen.right(), screen.bottom());
    shape.closeSubpath();

    // Keeps the clip to the fills, icon and glyphs. The outline is drawn after the restore, as the
    // clip would cut off the outer half of its stroke.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(screen, skyBlue);
    painter.fillRect(QRectF(0, 0, width(), menuBarHeight), QColor(255, 255, 255, 110));
    const double midX = iconMidX();
    const QRectF icon(midX - statusIconBox.width() / 2.0, (menuBarHeight - statusIconBox.height()) / 2.0,
                      statusIconBox.width(), statusIconBox.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Look::withAlpha(Look::accent(palette()), 0.25));
    painter.drawRoundedRect(icon, 4, 4);
    // Read once: an icon made at every paint would leave its scaled pictures in Qt's pixmap cache.
    static const QImage statusIcon(QStringLiteral(":/images/StatusIconActive.png"));
    // The 28 by 18 box less its insets leaves 20 by 14, so the picture is drawn as a centred
    // square with a side of 14.
    const QRectF iconSpace = icon.adjusted(4, 2, -4, -2);
    const qreal side = std::min(iconSpace.width(), iconSpace.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(iconSpace.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                      statusIcon);
    // The desktop's own indicators: sound, network, battery.
    const QColor indicator = Look::withAlpha(Look::primary(palette()), 0.8);
    // Undoes the sum in iconMidX: at a width of 300 the glyphs start at 218 and the last ends at
    // 284, which leaves the right padding of 16.
    double x = midX + statusIconBox.width() / 2.0 + itemSpacing;
    for (const SymbolIcon::Symbol glyph : systemGlyphs) {
        SymbolIcon::draw(painter, glyph,
                         QRectF(x, (menuBarHeight - glyphWidth) / 2.0, glyphWidth, glyphWidth), indicator);
        x += glyphWidth + itemSpacing;
    }
    painter.restore();

    painter.setPen(QPen(Look::withAlpha(Look::primary(palette()), 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // The tip is at 12 + 10 = 22, just under the icon's box, which spans 3 to 21. The shaft of 82
    // then ends at 104, 16 above the bottom edge.
    const double tipY = menuBarHeight * 0.5 + arrowGap;
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath arrow;
    arrow.moveTo(midX - 5, tipY + 8);
    arrow.lineTo(midX, tipY);
    arrow.lineTo(midX + 5, tipY + 8);
    arrow.moveTo(midX, tipY);
    arrow.lineTo(midX, tipY + arrowLength);
    painter.drawPath(arrow);
}
