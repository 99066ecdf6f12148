#pragma once

#include <QString>

// Opens an address. The two permission-pane addresses have no settings pane on this desktop, so
// they show what grants that permission here instead. An address that is no URL does nothing.
class SystemSettingsLink {
public:
    static inline const QString accessibility =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    static inline const QString inputMonitoring =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent");

    static void open(const QString& address);
    // The help text shown for a permission address; empty for any other address.
    static QString helpText(const QString& address);
};
