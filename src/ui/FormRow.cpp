#include "ui/FormRow.h"

#include "ui/Look.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr qreal disabledOpacity = 0.55;
constexpr qreal labelPoints = 12;
} // namespace

FormRow::FormRow(const QString& title, QWidget* control, Qt::Alignment alignment, int width, QWidget* parent)
    : QWidget(parent)
    , control(control) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(this);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(controlSpacing);
    auto* text = new QLabel(title, inner);
    text->setTextFormat(Qt::PlainText);
    text->setFont(Look::relative(this, labelPoints, QFont::Medium));
    text->setAlignment(Qt::AlignRight | (alignment & Qt::AlignVertical_Mask));
    text->setFixedWidth(labelWidth);
    text->setBuddy(control);
    text->installEventFilter(this);
    label = text;
    row->addWidget(text, 0, alignment & Qt::AlignVertical_Mask);
    // A control whose text wraps takes the column's width: left-aligned, it would be laid out at the width
    // it asks for but get the height for the whole column, and its last lines would be cut.
    const Qt::Alignment horizontal = control->hasHeightForWidth() ? Qt::Alignment() : Qt::AlignLeft;
    row->addWidget(control, 1, horizontal | (alignment & Qt::AlignVertical_Mask));
    if (control->accessibleName().isEmpty()) control->setAccessibleName(QString(title).replace('\n', ' '));
    if (width > 0) {
        inner->setFixedWidth(width);
        outer->addStretch();
        outer->addWidget(inner);
        outer->addStretch();
    } else {
        outer->addWidget(inner);
    }
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    setDisabledRow(false);
}

void FormRow::setDisabledRow(bool disabledRow) {
    disabled = disabledRow;
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(disabled ? disabledOpacity : 1.0);
    // Without dimming, the effect would only cost drawing time.
    graphicsEffect()->setEnabled(disabled);
    setEnabled(!disabled);
}

qreal FormRow::shownOpacity() const {
    return disabled ? disabledOpacity : 1.0;
}

// The press is taken too, so it never reaches a window that moves by its background.
bool FormRow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QAbstractButton*>(control);
    const bool click =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (watched != label || !click || !box || !box->isCheckable() || !box->isEnabled())
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease && label->rect().contains(mouse->position().toPoint())) {
        box->setFocus(Qt::MouseFocusReason);
        box->click();
    }
    event->accept();
    return true;
}
