/*
 * Shows a colour as a button and lets the user change it in a dialog that does not block. What the
 * dialog reports goes through pick, which stores it with setColor and emits colorPicked, while a
 * caller's setColor emits nothing. The shown colour is also kept as the accessible description.
 */
#include "ui/ColorWell.h"

#include "ui/Look.h"
#include "ui/ReaderKeyHold.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int wellWidth = 44, wellHeight = 24;
constexpr qreal checkSide = 5;
} // namespace

ColorWell::ColorWell(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Needed here because setColor returns early for the colour already shown, so the first one
    // would go untold.
    setAccessibleDescription(spokenColor(shown));
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openDialog);
}

QSize ColorWell::sizeHint() const {
    return {wellWidth, wellHeight};
}

void ColorWell::setColor(const QColor& color) {
    if (color == shown) return;
    shown = color;
    setAccessibleDescription(spokenColor(color));
    update();
}

QString ColorWell::spokenColor(const QColor& color) {
    const QString rgb = color.name(QColor::HexRgb).toUpper();
    // With alpha 128 the share is 0.502, told as "50% opaque".
    if (color.alpha() == 255) return rgb;
    return QStringLiteral("%1, %2% opaque").arg(rgb).arg(qRound(color.alphaF() * 100));
}

void ColorWell::pick(const QColor& color) {
    // The dialog reports the final colour again on acceptance; as it is already shown, it is not
    // emitted twice.
    if (!color.isValid() || color == shown) return;
    setColor(color);
    emit colorPicked(color);
}

void ColorWell::openDialog() {
    // The pointer clears itself when the closed dialog is deleted, so a later press makes a new
    // one.
    if (open && !ReaderKeyHold::holding(open)) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new QColorDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog: a desktop's dialog may tell of no colour before it closes. The colour is given after
    // the options: given before, it goes to the desktop's dialog, and without the alpha channel.
    dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog->setCurrentColor(shown);
    dialog->setWindowTitle(accessibleName().isEmpty() ? QStringLiteral("Colors") : accessibleName());
    // Copied into the handler below, since open() returns at once and shown changes while the user
    // tries colours.
    const QColor before = shown;
    connect(dialog, &QColorDialog::currentColorChanged, this, &ColorWell::pick);
    connect(dialog, &QColorDialog::colorSelected, this, &ColorWell::pick);
    connect(dialog, &QDialog::rejected, this, [this, before] { pick(before); });
    open = dialog;
    dialog->open();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The focus outline is 2 wide and centred on the path, so 1 of it falls outside and needs this
    // margin.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(frame, Look::rowRadius, Look::rowRadius);
    painter.save();
    painter.setClipPath(shape);
    // A checkerboard shows through a colour that is not opaque.
    painter.fillRect(frame, Qt::white);
    for (qreal y = frame.top(); y < frame.bottom(); y += checkSide)
        for (qreal x = frame.left(); x < frame.right(); x += checkSide)
            if (int((x - frame.left()) / checkSide + (y - frame.top()) / checkSide) % 2)
                painter.fillRect(QRectF(x, y, checkSide, checkSide), QColor(204, 204, 204));
    painter.fillRect(frame, shown);
    // Lifts the clip, which would cut off the outer half of the outline.
    painter.restore();
    const QColor edge = hasFocus() ? Look::accent(palette()) : Look::separator(palette());
    painter.setPen(QPen(isEnabled() ? edge : Look::withAlpha(edge, 0.5), hasFocus() ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
