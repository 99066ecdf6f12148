#pragma once

#include <QString>

class QWidget;

// Opens an address. The two permission-pane addresses have no settings pane on this desktop, so
// they show what grants that permission here instead. An address that is no URL does nothing.
class SystemSettingsLink {
public:
    static inline const QString accessibility =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    static inline const QString inputMonitoring =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent");

    // The help of a permission address is shown over the given window (the active one when none).
    static void open(const QString& address, QWidget* over = nullptr);
    // What grants each of the two permissions here, in one message over the given window.
    static void explainPermissions(QWidget* over);
    // The help text shown for a permission address; empty for any other address.
    static QString helpText(const QString& address);
};
