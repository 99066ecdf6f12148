#pragma once

#include <QObject>

// Escape that closes an open list or menu closes only that: Qt hides the popup while it looks for the key's
// shortcut and then hands the same key to the window's own Escape. This notes, for the whole program, which
// Escape found a popup open.
class PopupEscape : public QObject {
    Q_OBJECT
public:
    // Watches the program's keys from now on; once is enough.
    static void install();
    // Whether the Escape being handled now was pressed while a popup was open.
    static bool closedPopup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static PopupEscape* shared;
    bool closing = false;
};
