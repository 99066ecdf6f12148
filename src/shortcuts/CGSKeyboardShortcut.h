#pragma once

#include "settings/CGSKeyboardShortcutDefinition.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

// A hot-key failure as the window server reports it.
struct CGError {
    int code;
    QString localizedDescription() const;
};

// One system-wide hot key, registered for as long as the object lives or until it is removed.
class CGSKeyboardShortcut {
public:
    using AcquisitionPolicy = ShortcutAcquisitionPolicy;
    using Definition = CGSKeyboardShortcutDefinition;

    static inline const QString pressedNotification =
        QStringLiteral("CGSKeyboardShortcut.pressedNotification");
    static inline const QString releasedNotification =
        QStringLiteral("CGSKeyboardShortcut.releasedNotification");

    // Registers the hot key; throws CGError (1004 for an identifier already registered here).
    static std::shared_ptr<CGSKeyboardShortcut> create(std::int64_t identifier, quint16 keyCode,
                                                       quint64 modifierFlags, AcquisitionPolicy policy);
    static std::shared_ptr<CGSKeyboardShortcut> create(const Definition& definition);
    ~CGSKeyboardShortcut();

    // Removes every registered hot key and empties the registry; the objects stay usable by their owners.
    static void invalidateAll();
    // Removes this hot key from the server and takes the object out of the registry.
    void remove();
    static void unregisterShortcut(const CGSKeyboardShortcut* shortcut);
    static qsizetype registeredCount();

    const std::int64_t identifier;
    const quint16 keyCode;
    const quint64 modifierFlags;
    const AcquisitionPolicy acquisitionPolicy;

private:
    CGSKeyboardShortcut(std::int64_t identifier, quint16 keyCode, quint64 modifierFlags,
                        AcquisitionPolicy policy);
    bool heldByServer = false;
};
