#include "onboarding/OnboardingPermissionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor granted(52, 199, 89);
const QColor missing(255, 149, 0);

QLabel* makeIcon(const QString& symbol, const QColor& color, QWidget* parent) {
    auto* icon = new QLabel(symbol, parent);
    icon->setFixedSize(52, 80);
    icon->setAlignment(Qt::AlignCenter);
    QFont font = icon->font();
    font.setPointSize(26);
    icon->setFont(font);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return icon;
}

} // namespace

OnboardingPermissionRow::OnboardingPermissionRow(int stepNumber, const QString& symbol,
                                                 const QColor& symbolColor, const QString& title,
                                                 const QString& description,
                                                 std::function<void()> enableAction, QWidget* parent)
    : QWidget(parent)
    , badge(new QLabel(QString::number(stepNumber), this))
    , state(new QLabel(this))
    , enableButton(new QPushButton(QStringLiteral("Enable…"), this)) {
    badge->setFixedSize(40, 80);
    badge->setAlignment(Qt::AlignCenter);
    QFont badgeFont = badge->font();
    badgeFont.setPointSize(11);
    badgeFont.setWeight(QFont::DemiBold);
    badge->setFont(badgeFont);

    auto* titleLabel = new QLabel(title, this);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSize(14);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    auto* descriptionLabel = new QLabel(description, this);
    descriptionLabel->setForegroundRole(QPalette::PlaceholderText);
    descriptionLabel->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(8, 0, 0, 0);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);

    enableButton->setAccessibleName(QStringLiteral("Enable %1").arg(title));
    enableButton->setAutoDefault(false);
    connect(enableButton, &QPushButton::clicked, this,
            [enableAction = std::move(enableAction)] { enableAction(); });
    setAccessibleName(title);
    setAccessibleDescription(description);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 12, 8);
    row->setSpacing(0);
    row->addWidget(badge);
    row->addSpacing(12);
    row->addWidget(makeIcon(symbol, symbolColor, this));
    row->addSpacing(16);
    row->addLayout(texts, 1);
    row->addWidget(state);
    row->addSpacing(12);
    row->addWidget(enableButton);
}

void OnboardingPermissionRow::setEnabledState(bool isGranted) {
    const QColor colour = isGranted ? granted : missing;
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 12px;").arg(colour.name()));
    state->setText(isGranted ? QStringLiteral("✔ Enabled") : QStringLiteral("⚠ Not Enabled"));
    state->setAccessibleName(isGranted ? QStringLiteral("Enabled") : QStringLiteral("Not Enabled"));
    state->setStyleSheet(QStringLiteral("color: %1; font-weight: 500;").arg(colour.name()));
    enableButton->setVisible(!isGranted);
}

void OnboardingPermissionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.08);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawPath(shape);
}
