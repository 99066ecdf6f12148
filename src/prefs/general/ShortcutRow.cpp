#include "prefs/general/ShortcutRow.h"

#include "prefs/general/GeneralKeyboardShortcutView.h"
#include "prefs/general/ShortcutFields.h"
#include "services/FeatureFlags.h"
#include "settings/AppConfig.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "shortcuts/ShortcutHandler.h"
#include "shortcuts/ShortcutManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

const QString ShortcutRow::refusedNotice = QStringLiteral("Not active: another program uses this shortcut");

ShortcutRow::ShortcutRow(const QString& label, KeyboardShortcutID shortcutID, QWidget* parent)
    : QWidget(parent)
    , shortcutID(shortcutID)
    , control(GeneralKeyboardShortcutView::make(shortcutID, this)) {
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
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

void ShortcutRow::refreshNotice() {
    control->setNotice(isRefused() ? refusedNotice : QString());
}

bool ShortcutRow::isRefused() const {
    const HotKeyServer* server = HotKeyServer::shared();
    if (!server) return false;
    const bool timer =
        shortcutID == KeyboardShortcutID::setTimer || shortcutID == KeyboardShortcutID::clearCompletedTimer;
    if (shortcutID == KeyboardShortcutID::locatePointer) return false;
    if (timer && !FeatureFlags::timerFeatureOn()) return false;
    const Settings::Shortcut* stored = shortcutField(AppConfig::shared().settings, shortcutID);
    if (!stored || !*stored) return false;
    // Refused when registering, or registered but held by another program when the hot keys came back on.
    const auto& handlers = ShortcutManager::shared().activeHandlers;
    const bool registered =
        std::any_of(handlers.begin(), handlers.end(), [&](const ShortcutHandler* handler) {
            return handler->shortcut && handler->shortcut->identifier == (*stored)->identifier;
        });
    return !registered || server->isHotKeyRefused((*stored)->identifier);
}
