#pragma once

class QObject;

// A field whose entry is refused (shown in red) is told to screen readers as an invalid entry. Qt 6.4 has
// no such state (its `invalid` means a deleted object, and its AT-SPI bridge passes neither on), so the
// mark is kept here: AccessibilityBusGuard answers the field's states with it, and a change is sent to
// readers as the bridge sends its own state changes.
class RefusedEntry {
public:
    static void mark(QObject* field, bool refused);
    static bool isMarked(const QObject* field);
};
