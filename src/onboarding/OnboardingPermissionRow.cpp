/*
 * Shows one permission as a card, with child widgets for the words and paintEvent() for the ground
 * behind them. setEnabledState() takes in a new status: it stores two flags, sets the texts and
 * visibility, and ends in applyColours(). A palette change reaches applyColours() through
 * changeEvent(), so the texts and the painted ground follow the same flags. The row does not look
 * up the permission itself, and a click on Enable runs the caller's action without changing the
 * row.
 */
#include "onboarding/OnboardingPermissionRow.h"

#include "ui/Look.h"
#include "ui/PermissionStatus.h"
#include "ui/ReadingOrder.h"
#include "ui/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Changes one role in a copy of the label's palette, so its other colours stay as they were.
// QLabel draws plain text in the WindowText role.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The status label stays empty and the Enable button stays available until the owner calls
// setEnabledState(). The action must not be empty, since a click calls it unchecked.
OnboardingPermissionRow::OnboardingPermissionRow(int stepNumber, SymbolIcon::Symbol symbol,
                                                 PaletteColour symbolColour, const QString& title,
                                                 const QString& description,
                                                 std::function<void()> enableAction, QWidget* parent)
    : QWidget(parent)
    , badge(new QLabel(QString::number(stepNumber), this))
    , icon(new SymbolView(symbol, symbolColour, 32, this))
    , state(new QLabel(this))
    , enableButton(new QPushButton(QStringLiteral("Enable…"), this))
    , limit(new QLabel(PermissionStatus::limitedInput, this))
    , purpose(description) {
    // The label draws only the number. paintEvent() fills the coloured ground from this label's
    // geometry, so a new size here changes the painted badge too.
    badge->setFixedSize(40, 80);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(Look::relative(this, 11, QFont::DemiBold));

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setFont(Look::relative(this, 14, QFont::DemiBold));
    auto* descriptionLabel = new QLabel(description, this);
    Look::makeSecondary(descriptionLabel);
    descriptionLabel->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(8, 0, 0, 0);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    limit->setWordWrap(true);
    limit->setTextFormat(Qt::PlainText);
    Look::makeSecondary(limit);
    // A hidden widget takes no room in the layout, so the card has no gap under the description
    // until the limit applies.
    limit->hide();
    texts->addWidget(limit);
    state->setFont(Look::sized(this, font().pointSizeF(), QFont::Medium));

    // Each row's button reads "Enable…", so the spoken name adds the title to tell them apart, as
    // in "Enable Notifications".
    enableButton->setAccessibleName(QStringLiteral("Enable %1").arg(title));
    enableButton->setAutoDefault(false);
    connect(enableButton, &QPushButton::clicked, this,
            [enableAction = std::move(enableAction)] { enableAction(); });
    setAccessibleName(title);
    setAccessibleDescription(description);

    auto* row = new QHBoxLayout(this);
    // The left margin is zero so that the badge touches the card's edge.
    row->setContentsMargins(0, 8, 12, 8);
    row->setSpacing(0);
    row->addWidget(badge);
    row->addSpacing(22);
    row->addWidget(icon);
    row->addSpacing(26);
    row->addLayout(texts, 1);
    row->addWidget(state);
    row->addSpacing(12);
    row->addWidget(enableButton);
    // The children were not created in the order they are seen: the status, button and limit were
    // made before the title and description. This call therefore waits until the layout is filled.
    ReadingOrder::followLayout(this);
    applyColours();
}

void OnboardingPermissionRow::setEnabledState(bool isGranted, bool isLimited) {
    granted = isGranted;
    // A limit counts only for a granted permission. Granted alone gives the check mark and green;
    // granted and limited gives the warning sign, orange and the explanation; not granted gives
    // the warning sign, orange and the button, even if isLimited is true.
    limited = granted && isLimited;
    const QString name = PermissionStatus::text(granted, limited);
    state->setText((granted && !limited ? QStringLiteral("✔ ") : QStringLiteral("⚠ ")) + name);
    // The spoken name leaves out the symbol that stands before the visible text.
    state->setAccessibleName(name);
    enableButton->setVisible(!granted);
    limit->setVisible(limited);
    // A screen reader reads why with the row.
    setAccessibleDescription(limited ? PermissionStatus::limitedInput : purpose);
    applyColours();
}

void OnboardingPermissionRow::applyColours() {
    const QColor signal = granted && !limited ? Look::green(palette()) : Look::orange(palette());
    setTextColour(badge, Qt::white);
    setTextColour(state, Look::readableOn(signal, Look::controlBackground(palette())));
    // The badge's ground is painted by the row, not by a label, so the row itself must be
    // repainted.
    update();
}

void OnboardingPermissionRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyColours() sets palettes on the child labels only, so it does not bring this event back
    // to the row.
    if (event->type() == QEvent::PaletteChange) applyColours();
}

void OnboardingPermissionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each side, the one-pixel outline falls on whole pixels. On a row 400
    // wide the left line is centred on 0.5 and covers 0 to 1.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Look::fillRounded(painter, shape, Look::cardRadius, Look::controlBackground(palette()));
    painter.setPen(QPen(Look::withAlpha(Look::primary(palette()), 0.08), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, Look::cardRadius, Look::cardRadius);
    // Drawn after the outline, so it covers it at the left edge. The badge label is a child and
    // paints its number on top afterwards.
    Look::fillRounded(painter, badge->geometry(), Look::cardRadius,
                      granted && !limited ? Look::green(palette()) : Look::orange(palette()));
}
