#pragma once

#include "platform/common/Log.h"

#include <QList>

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

    QList<ShortcutHandler*> activeHandlers;
    bool isPaused = false;

private:
    ShortcutManager();
    void setAllEnabled(bool enabled);
    Log log;
};
