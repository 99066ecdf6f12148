#pragma once

#include "platform/common/Log.h"
#include "settings/Enumerations.h"

#include <QList>
#include <QMap>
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
    // Why a command's hot key does not work: another program holds its combination (its registration was
    // refused, or its hot key could not be taken back when the hot keys came on again), or another of our
    // commands has the same combination.
    enum class Refusal { none, heldElsewhere, takenHere };
    Refusal refusal(KeyboardShortcutID command) const;
    bool isRefused(KeyboardShortcutID command) const { return refusal(command) != Refusal::none; }

    QList<ShortcutHandler*> activeHandlers;
    // Posts hotKeysBackOn: the hot keys are on again after a pause or a recording, so refused ones may
    // be free now.
    void hotKeysCameBackOn();
    static inline const QString hotKeysBackOn = QStringLiteral("hotKeysBackOn");

    // Written by the applier at each registration: the commands whose registration was refused, and the
    // identifier each registered command's hot key has (not always the stored one).
    QMap<KeyboardShortcutID, Refusal> refusedCommands;
    QMap<KeyboardShortcutID, std::int64_t> registeredIdentifiers;
    bool isPaused = false;

private:
    ShortcutManager();
    void setAllEnabled(bool enabled);
    Log log;
};
