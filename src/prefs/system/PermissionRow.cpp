/*
 * Shows one permission as a row: icon, title and description, then its state and a button, with a
 * note below for a limited grant. What differs between permissions sits in a Permission value,
 * including the functions that query the state. The row starts out as not granted; refresh calls
 * those functions and passes the answers to showState, which sets everything that depends on them.
 */
#include "prefs/system/PermissionRow.h"

#include "platform/x11/Permissions.h"
#include "ui/PermissionStatus.h"
#include "ui/ReadingOrder.h"
#include "ui/SymbolView.h"
#include "ui/SystemSettingsLink.h"
#include "ui/TintedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Its limited function always answers false, so this row is either fully granted or not granted
// and never shows the note.
const PermissionRow::Permission PermissionRow::accessibility{
    .symbol = SymbolIcon::Symbol::bellFill,
    .symbolColour = Look::blue,
    .title = QStringLiteral("Notifications"),
    .description = QStringLiteral("Required for notification tracking"),
    .settingsAddress = SystemSettingsLink::accessibility,
    .granted = Permissions::accessibilityTrusted,
    .limited = [] { return false; },
};

const PermissionRow::Permission PermissionRow::inputMonitoring{
    .symbol = SymbolIcon::Symbol::keyboardBadgeEyeFill,
    .symbolColour = Look::gray,
    .title = QStringLiteral("Pointer and Keys"),
    .description = QStringLiteral("Required for keyboard shortcuts"),
    .settingsAddress = SystemSettingsLink::inputMonitoring,
    .granted = Permissions::inputMonitoringGranted,
    .limited = Permissions::inputMonitoringLimited,
};

const QString PermissionRow::helpNote = QStringLiteral(
    "Some permissions are not enabled. Quillmere requires these permissions to function properly.");

PermissionRow::PermissionRow(const Permission& permission, QWidget* parent)
    : QWidget(parent)
    , shown(permission)
    , statusIcon(new SymbolView(SymbolIcon::Symbol::exclamationmarkTriangleFill, Look::orange, 14, this))
    , status(new TintedLabel(Look::orange, this))
    , enableButton(new QPushButton(QStringLiteral("Enable…"), this))
    , limit(new QLabel(PermissionStatus::limitedInput, this)) {
    auto* icon = new SymbolView(permission.symbol, permission.symbolColour, 20, this);
    icon->setFixedWidth(24);
    auto* title = new QLabel(permission.title, this);
    title->setFont(Look::sized(this, font().pointSizeF(), QFont::Medium));
    auto* description = new QLabel(permission.description, this);
    description->setFont(Look::caption(this, QFont::Normal));
    Look::makeSecondary(description);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(description);

    auto* state = new QHBoxLayout;
    state->setSpacing(6);
    state->addWidget(statusIcon);
    state->addWidget(status);
    // In a dialog, push buttons are auto-default and can be pressed by Enter; this keeps Enter
    // from activating the button.
    enableButton->setAutoDefault(false);
    // Names the permission, since the visible text is the same in every row: this one reads as
    // "Enable Notifications" for the first permission above.
    enableButton->setAccessibleName(QStringLiteral("Enable %1").arg(permission.title));
    setAccessibleName(permission.title);

    constexpr int spacing = 12;
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addWidget(icon);
    row->addLayout(texts);
    row->addStretch(1);
    row->addLayout(state);
    row->addWidget(enableButton);
    // The whole width below, in line with the title.
    limit->setWordWrap(true);
    limit->setTextFormat(Qt::PlainText);
    // Indents the note by the icon's fixed width plus the gap after it, 24 + 12 = 36 pixels. Both
    // numbers come from the row above, so the note follows if either changes.
    limit->setContentsMargins(icon->width() + spacing, 0, 0, 0);
    limit->setFont(Look::caption(this, QFont::Normal));
    Look::makeSecondary(limit);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(limit);
    ReadingOrder::followLayout(this);
    // Gives a definite look without querying the permission; the real state appears with the first
    // refresh.
    showState(false, false);
}

// Asks about a limit only once the permission is granted, so showState never gets limited without
// granted from here. The result ignores the limit: a limited grant returns true although the row
// still shows the warning sign.
bool PermissionRow::refresh() {
    const bool granted = shown.granted();
    showState(granted, granted && shown.limited());
    return granted;
}

// Only a full grant is green. Granted and limited gives the orange triangle with the note visible;
// not granted gives the same triangle with the note hidden.
void PermissionRow::showState(bool granted, bool limited) {
    const bool whole = granted && !limited;
    statusIcon->setSymbol(whole ? SymbolIcon::Symbol::checkmarkCircleFill
                                : SymbolIcon::Symbol::exclamationmarkTriangleFill,
                          whole ? Look::green : Look::orange);
    status->setTint(whole ? Look::green : Look::orange);
    status->setText(PermissionStatus::text(granted, limited));
    // Read back from the label, so it has to follow setText or it would name the previous state.
    status->setAccessibleName(status->text());
    limit->setVisible(limited);
    // A screen reader reads why with the row.
    setAccessibleDescription(limited ? PermissionStatus::limitedInput : shown.description);
}
