#pragma once

#include "platform/common/Log.h"

#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

class ShortcutHandler;

// The one registry of live shortcut handlers; pauses and resumes their hot keys while our own windows
// need the keyboard.
class ShortcutManager {
public:
    static ShortcutManager& shared();

    void addHandler(ShortcutHandler* handler);
    void removeHandler(ShortcutHandler* handler);
    void pauseAll();
    void resumeAll();
    // Another program holds the combination of this shortcut: its registration was refused, or its hot
    // key could not be taken back when the hot keys came on again.
    bool isRefused(std::int64_t identifier) const;

    QList<ShortcutHandler*> activeHandlers;
    // Posts hotKeysBackOn: the hot keys are on again after a pause or a recording, so refused ones may
    // be free now.
    void hotKeysCameBackOn();
    static inline const QString hotKeysBackOn = QStringLiteral("hotKeysBackOn");

    // The shortcuts whose registration another program's hold refused, as the applier last tried them.
    QSet<std::int64_t> refusedIdentifiers;
    bool isPaused = false;

private:
    ShortcutManager();
    void setAllEnabled(bool enabled);
    Log log;
};
