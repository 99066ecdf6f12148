/*
 * Builds a fixed pane with a bold title above a secondary line, both centred across the width.
 */
#include "prefs/PrefsPlaceholderPane.h"

#include "ui/Look.h"

#include <QLabel>
#include <QVBoxLayout>

PrefsPlaceholderPane::PrefsPlaceholderPane(const QString& title, QWidget* parent)
    : PrefsPane(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Look::paneMargin, Look::paneMargin, Look::paneMargin, Look::paneMargin);
    auto* heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setBold(true);
    // Relative to the label's own font, so 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    auto* text = new QLabel(QStringLiteral("These settings are not available yet."), this);
    Look::makeSecondary(text);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps both labels at the top.
    layout->addStretch();
    setAccessibleName(title);
}
