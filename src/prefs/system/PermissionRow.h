#pragma once

#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QWidget>

class QLabel;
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
        // Ask the desktop afresh. Limited: granted, but working only in part.
        bool (*granted)();
        bool (*limited)();
    };
    static const Permission accessibility;
    static const Permission inputMonitoring;
    // Shown while either permission is missing.
    static const QString helpNote;

    explicit PermissionRow(const Permission& permission, QWidget* parent = nullptr);

    const Permission& permission() const { return shown; }
    // Asks the desktop and shows its answer: the green check and "Enabled", the orange triangle and "Not
    // Enabled", or, granted in part, the orange triangle and "Limited" with why below. Whether the
    // permission is granted; the button is its owner's to show or hide.
    bool refresh();
    QPushButton* button() const { return enableButton; }
    TintedLabel* statusLabel() const { return status; }
    SymbolView* statusSymbol() const { return statusIcon; }
    QLabel* limitLabel() const { return limit; }

private:
    void showState(bool granted, bool limited);

    Permission shown;
    SymbolView* statusIcon;
    TintedLabel* status;
    QPushButton* enableButton;
    QLabel* limit;
};
