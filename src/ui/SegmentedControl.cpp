#include "ui/SegmentedControl.h"

#include "ui/Look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr qreal outerRadius = 6;
constexpr qreal innerRadius = 4;
constexpr int inset = 2;
// Room on both sides of a title together, so no title touches the edge of its chosen fill.
constexpr int textPadding = 20;
} // namespace

class SegmentedControl::Segment : public QAbstractButton {
public:
    Segment(const QString& title, int index, SegmentedControl* owner)
        : QAbstractButton(owner)
        , index(index)
        , owner(owner) {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        // One of a set: a screen reader announces a radio button and whether it is the chosen one.
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        // A click, Space or a screen reader's toggle; the chosen segment stays chosen.
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                this->owner->choose(this->index);
            else if (this->owner->currentIndex() == this->index)
                setChecked(true);
        });
    }

protected:
    // Qt leaves only the focused button of a set in the Tab chain; every segment stays a Tab stop here.
    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        for (int i = 0; i < owner->count(); ++i)
            owner->segment(i)->setFocusPolicy(Qt::StrongFocus);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int step = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up      ? -1
                         : event->key() == Qt::Key_Right || event->key() == Qt::Key_Down ? 1
                                                                                         : 0;
        if (step == 0) {
            QAbstractButton::keyPressEvent(event);
            return;
        }
        const int next = std::clamp(index + step, 0, owner->count() - 1);
        owner->segment(next)->setFocus(Qt::TabFocusReason);
        owner->choose(next);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colours = palette();
        const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        if (isChecked())
            Look::fillRounded(painter, area, innerRadius, Look::accent(colours));
        else if (underMouse() && isEnabled())
            Look::fillRounded(painter, area, innerRadius, Look::withAlpha(Look::gray(colours), 0.25));
        if (hasFocus()) {
            const QColor ring =
                isChecked() ? colours.color(QPalette::HighlightedText) : Look::accent(colours);
            painter.setPen(QPen(ring, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), innerRadius - 1, innerRadius - 1);
            // A thin ring inside the chosen fill is hard to see; the accent ring around it is not.
            if (isChecked()) {
                painter.setPen(QPen(Look::accent(colours), 1.5));
                painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), outerRadius - 1,
                                        outerRadius - 1);
            }
        }
        QColor text = isChecked() ? colours.color(QPalette::HighlightedText) : Look::primary(colours);
        if (!isEnabled()) text = Look::withAlpha(text, 0.5);
        painter.setPen(text);
        painter.setFont(font());
        // A desktop font too large for the segment shortens its title rather than cutting it.
        const QRect room = rect().adjusted(textPadding / 2, 0, -textPadding / 2, 0);
        painter.drawText(room, Qt::AlignCenter,
                         fontMetrics().elidedText(this->text(), Qt::ElideRight, room.width()));
    }

private:
    int index;
    SegmentedControl* owner;
};

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent) {
    for (int i = 0; i < titles.size(); ++i)
        segments.append(new Segment(titles[i], i, this));
    setCurrentIndex(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    current = index;
    for (int i = 0; i < count(); ++i)
        segments[i]->setChecked(i == index);
    update();
}

void SegmentedControl::choose(int index) {
    if (index == current) return;
    setCurrentIndex(index);
    emit activated(index);
}

QSize SegmentedControl::sizeHint() const {
    int widest = 0;
    for (const QAbstractButton* each : segments)
        widest = std::max(widest, fontMetrics().horizontalAdvance(each->text()));
    return {count() * (widest + textPadding + 2 * inset), fontMetrics().height() + 10};
}

QSize SegmentedControl::minimumSizeHint() const {
    return {count() * (textPadding + 2 * inset), sizeHint().height()};
}

void SegmentedControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (int i = 0; i < count(); ++i) {
        const int left = width() * i / count();
        const int right = width() * (i + 1) / count();
        segments[i]->setGeometry(left, 0, right - left, height());
    }
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Look::separator(palette()), 1));
    painter.setBrush(Look::controlBackground(palette()));
    painter.drawRoundedRect(frame, outerRadius, outerRadius);
    // A divider between two segments that are both unchosen.
    for (int i = 1; i < count(); ++i) {
        if (i == current || i - 1 == current) continue;
        const qreal x = width() * i / qreal(count());
        painter.drawLine(QPointF(x, height() * 0.25), QPointF(x, height() * 0.75));
    }
}
