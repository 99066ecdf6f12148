#pragma once

#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QWidget>

class QPushButton;
class SymbolView;
class TintedLabel;

// One permission as the System pane and the permissions panel show it: its symbol, name and purpose,
// whether it is granted, and the button that says how to grant it.
class PermissionRow : public QWidget {
    Q_OBJECT
public:
    // The design's "Accessibility" and "Input Monitoring", named for what they are on this desktop: the
    // session bus's notifications, and the pointer and keys through X input.
    struct Permission {
        SymbolIcon::Symbol symbol;
        Look::PaletteColour symbolColour;
        QString title;
        QString description;
        // Where the permission is granted; on this desktop it opens our help text for it.
        QString settingsAddress;
        // Asks the desktop afresh.
        bool (*granted)();
    };
    static const Permission accessibility;
    static const Permission inputMonitoring;
    // Shown while either permission is missing.
    static const QString helpNote;

    explicit PermissionRow(const Permission& permission, QWidget* parent = nullptr);

    const Permission& permission() const { return shown; }
    // The status look: the green check and "Enabled", or the orange triangle and "Not Enabled". The
    // button is its owner's to show or hide.
    void setGranted(bool granted);
    bool isGranted() const { return granted; }
    QPushButton* button() const { return enableButton; }
    TintedLabel* statusLabel() const { return status; }
    SymbolView* statusSymbol() const { return statusIcon; }

private:
    Permission shown;
    bool granted = false;
    SymbolView* statusIcon;
    TintedLabel* status;
    QPushButton* enableButton;
};
