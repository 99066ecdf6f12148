/*
 * Plays and paints a scene in which a small mail window springs open and a notification icon fades
 * out. Two animations write the numbers opening and icon, and every new value asks for a repaint;
 * paintScene turns both into scale and opacity. play() resets them, starts the spring and chains
 * the fade and the completion on one timer, which stop() cancels. The window is painted once at
 * full size into a cached pixmap that frames only scale and fade, and it is painted again after a
 * palette or font change or at another device pixel ratio.
 */
#include "onboarding/howitworks/TrackAppsPanel3.h"

#include "effects/ShadowLayer.h"
#include "onboarding/howitworks/DemoPainting.h"
#include "ui/Look.h"
#include "ui/TimeScale.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr Motion::Spring windowSpring{0.5, 0.7};
constexpr QSizeF windowSize(185, 210);
constexpr QPointF windowPlace(20, 12);
constexpr QPointF pointerPlace(105, 95);
constexpr double leavingPointerSize = 24;
constexpr DemoPainting::NotificationIcon leavingNotification{20, 5, 10, 2, 1};
// Used both for the margin around the picture and for the shadow drawn into it, so paintScene's
// offset by the margin matches what windowPicture() built.
const Shadow windowShadow{QColor::fromRgbF(0, 0, 0, 0.3), 10, QPointF(0, 5)};

struct Message {
    const char* sender;
    const char* subject;
    const char* preview;
    const char* time;
};
// paintWindow() indexes this table with a fixed count of three, so the two must change together.
constexpr Message messages[] = {
    {"Ana Lima", "Re: Project Update", "Thanks for the update. I have a few...", "9:42 AM"},
    {"Tom Becker", "Meeting Notes", "Here are the notes from today's...", "Yesterday"},
    {"Mia Novak", "Quick question", "Do you have a moment to discuss...", "Monday"},
};

// Sizes the text in pixels because the rectangles it is drawn into are fixed too: the user's
// family is kept, but a large system point size cannot push the words out of their rows.
QFont pixels(const QFont& base, int size, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}
} // namespace

// Neither animation runs yet. The fade gets its duration and curve in play(), just before it
// starts.
TrackAppsPanel3::TrackAppsPanel3(QWidget* parent)
    : TrackAppsPanel(QStringLiteral("3. Notification Icon Disappears"), parent)
    , spring(windowSpring) {
    spring.setStartValue(0.0);
    spring.setEndValue(1.0);
    connect(&spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opening = value.toDouble();
        update();
    });
    fade.setStartValue(1.0);
    fade.setEndValue(0.0);
    connect(&fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        icon = value.toDouble();
        update();
    });
}

void TrackAppsPanel3::play() {
    opening = 0;
    icon = 1;
    spring.play();
    // The steps follow one another from inside the callbacks: the fade starts after 500 + 300 =
    // 800 ms, and complete() follows 400 + 1200 = 1600 ms later. With one timer for both, a single
    // stop() cancels whichever is pending.
    animationTimer.start(windowAppearDuration + 300, [this] {
        TimeScale::apply(fade, {iconFadeDuration, QEasingCurve::InQuad});
        fade.start();
        animationTimer.start(iconFadeDuration + holdDuration, [this] { complete(); });
    });
}

void TrackAppsPanel3::stop() {
    animationTimer.stop();
}

void TrackAppsPanel3::changeEvent(QEvent* event) {
    TrackAppsPanel::changeEvent(event);
    // The cached picture has the colours and font baked in, so it is dropped here and the next
    // paint that needs it builds a new one.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) window = QPixmap();
}

void TrackAppsPanel3::paintScene(QPainter& painter, const QRectF& scene) const {
    const QPointF origin = scene.topLeft();
    if (windowOpacity() > 0) {
        const double base = painter.opacity();
        painter.save();
        // setOpacity() replaces the painter's opacity instead of multiplying it, so the value the
        // caller set is folded in by hand.
        painter.setOpacity(base * windowOpacity());
        painter.translate(origin + windowPlace);
        // Scaling after the translation keeps the window's top-left corner fixed while it grows.
        // When the spring overshoots to 1.1, the scale is 0.3 + 0.77 = 1.07 while the opacity
        // stays clamped at 1.
        painter.scale(windowScale(), windowScale());
        const double margin = ShadowLayer::margin({windowShadow});
        // The pixmap begins with the shadow's margin; drawing it that far up and left puts the
        // window's own corner on windowPlace.
        painter.drawPixmap(QPointF(-margin, -margin), windowPicture());
        painter.restore();
    }
    // The group's top-left corner: the arrow above, the icon below it moved 14 right and 6 up.
    const QPointF group = origin + pointerPlace;
    DemoPainting::pointer(painter, group + QPointF(leavingPointerSize / 2 + 2, leavingPointerSize / 2),
                          leavingPointerSize, Look::primary(palette()));
    if (icon <= 0) return;
    const double base = painter.opacity();
    painter.setOpacity(base * icon);
    // With a pointer size of 24 the offset from the group is (28, 28): 12 + 2 + 14 across and 24 +
    // 10 - 6 down.
    DemoPainting::notificationIcon(
        painter, leavingNotification,
        group + QPointF(leavingPointerSize / 2 + 2 + 14, leavingPointerSize + 10 - 6), Look::blue(palette()));
    painter.setOpacity(base);
}

// Returns the cached picture while it still fits the widget's pixel ratio, otherwise builds it.
// The member is mutable so that const painting can fill it.
const QPixmap& TrackAppsPanel3::windowPicture() const {
    const qreal ratio = devicePixelRatioF();
    if (!window.isNull() && window.devicePixelRatio() == ratio) return window;
    const double margin = ShadowLayer::margin({windowShadow});
    const QSizeF full = windowSize + QSizeF(2 * margin, 2 * margin);
    QImage content((full * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the code below works in logical units: at ratio 2 the 185 by 210
    // window covers 370 by 420 pixels.
    content.setDevicePixelRatio(ratio);
    content.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is handed on for its shadow.
        QPainter painter(&content);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(margin, margin);
        // The clip is needed at the bottom: the third message row runs from 164 to 214, past the
        // window's height of 210, and would otherwise spill into the shadow's margin.
        painter.setClipRect(QRectF(QPointF(), windowSize));
        paintWindow(painter);
    }
    window = QPixmap::fromImage(ShadowLayer::withShadows(content, {windowShadow}));
    window.setDevicePixelRatio(ratio);
    return window;
}

// A mail program's window: a title bar, the inbox header and three messages, the first unread.
void TrackAppsPanel3::paintWindow(QPainter& painter) const {
    const QPalette& colours = palette();
    const double width = windowSize.width();
    double top = 11;
    const QRectF titleBar(0, top, width, 19);
    painter.fillRect(titleBar, colours.color(QPalette::Window));
    const QColor lights[] = {Look::red(colours), QColor(255, 204, 0), Look::green(colours)};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(lights[i]);
        // Circles of 11 at x = 12, 31 and 50, with 4 above and below them in the bar's height of
        // 19.
        painter.drawEllipse(QRectF(12 + i * 19, top + 4, 11, 11));
    }
    top = titleBar.bottom();
    const QRectF header(0, top, width, 32);
    painter.fillRect(header, Look::withAlpha(Look::controlBackground(colours), 0.5));
    SymbolIcon::draw(painter, SymbolIcon::Symbol::trayFill, QRectF(12, top + 10, 12, 12),
                     Look::blue(colours));
    painter.setPen(Look::primary(colours));
    painter.setFont(pixels(font(), 13, QFont::DemiBold));
    painter.drawText(QRectF(32, top, width - 44, 32), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Inbox"));
    top = header.bottom();
    painter.fillRect(QRectF(0, top, width, windowSize.height() - top), colours.color(QPalette::Base));
    for (int i = 0; i < 3; ++i) {
        const bool unread = i == 0;
        const QRectF row(0, top, width, 50);
        if (unread) painter.fillRect(row, Look::withAlpha(Look::blue(colours), 0.08));
        if (unread) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Look::blue(colours));
            painter.drawEllipse(QPointF(15, row.center().y()), 3, 3);
        }
        const QColor strong = unread ? Look::primary(colours) : Look::secondary(colours);
        const double left = 26;
        const double timeWidth = 40;
        // The text spans x = 26 to 133 and the time takes the 40 after it, ending 12 short of the
        // right edge. The height of 34 is the three lines, 13 + 11 + 10, with 8 left above and
        // below in the row of 50.
        const QRectF text(left, top + 8, width - left - 12 - timeWidth, 34);
        painter.setPen(strong);
        painter.setFont(pixels(font(), 10, unread ? QFont::DemiBold : QFont::Normal));
        painter.drawText(QRectF(text.left(), text.top(), text.width(), 13), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(messages[i].sender));
        painter.setFont(pixels(font(), 9, unread ? QFont::Medium : QFont::Normal));
        painter.drawText(QRectF(text.left(), text.top() + 13, text.width(), 11),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(messages[i].subject));
        painter.setPen(unread ? Look::secondary(colours) : Look::withAlpha(Look::secondary(colours), 0.8));
        painter.setFont(pixels(font(), 8));
        painter.drawText(QRectF(text.left(), text.top() + 24, text.width(), 10),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(messages[i].preview));
        // The time keeps the 8 pixel font set for the preview, but needs its own pen, since a read
        // message's preview is paler.
        painter.setPen(Look::secondary(colours));
        painter.drawText(QRectF(width - 12 - timeWidth, top + 8, timeWidth, 13),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(messages[i].time));
        top = row.bottom();
        painter.fillRect(QRectF(12, top, width - 12, 1), Look::separator(colours));
        top += 1;
    }
}
