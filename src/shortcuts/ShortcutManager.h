#pragma once

#include "platform/common/Log.h"

#include <QList>
#include <QSet>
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
    // The shortcuts whose registration another program's hold refused at the last apply.
    QSet<std::int64_t> refusedIdentifiers;
    bool isPaused = false;

private:
    ShortcutManager();
    void setAllEnabled(bool enabled);
    Log log;
};
