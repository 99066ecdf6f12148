#include "prefs/general/ShortcutRow.h"

#include "prefs/general/GeneralKeyboardShortcutView.h"
#include "prefs/general/ShortcutFields.h"
#include "services/FeatureFlags.h"
#include "settings/AppConfig.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "shortcuts/ShortcutManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

const QString ShortcutRow::refusedNotice = QStringLiteral("Not active: another program uses this shortcut");

ShortcutRow::ShortcutRow(const QString& label, KeyboardShortcutID shortcutID, QWidget* parent)
    : QWidget(parent)
    , shortcutID(shortcutID)
    , control(GeneralKeyboardShortcutView::make(shortcutID, this))
    , warning(makeWarning()) {
    setAccessibleName(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    column->addWidget(warning);
    auto* text = new QLabel(label, this);
    text->setFixedHeight(24);
    text->setBuddy(control);
    control->setFixedSize(150, 24);
    row->addWidget(text);
    row->addStretch();
    row->addWidget(control);
    GeneralKeyboardShortcutView::coordinatorOf(control)->onSaved = [this] {
        if (onHotKeysChanged) onHotKeysChanged();
    };
    connect(control, &KeyboardShortcutView::hotKeySuspensionChanged, this, [this](bool suspended) {
        if (!suspended && onHotKeysChanged) onHotKeysChanged();
    });
    refreshNotice();
}

// A warning sign and the notice, in the window's own text colour, so it reads in light and dark themes.
QWidget* ShortcutRow::makeWarning() {
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* sign = new QLabel(box);
    const int side = fontMetrics().height();
    sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    auto* text = new QLabel(refusedNotice, box);
    text->setTextFormat(Qt::PlainText);
    text->setAccessibleName(refusedNotice);
    line->addStretch();
    line->addWidget(sign);
    line->addWidget(text);
    box->hide();
    return box;
}

void ShortcutRow::refreshNotice() {
    const bool refused = isRefused();
    control->setNotice(refused ? refusedNotice : QString());
    warning->setVisible(refused);
}

// Refused when registering, or registered but held by another program when the hot keys came back on.
bool ShortcutRow::isRefused() const {
    const Settings::Shortcut* stored = shortcutField(AppConfig::shared().settings, shortcutID);
    return stored && *stored && ShortcutManager::shared().isRefused((*stored)->identifier);
}
