#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <optional>

class X11Probe;

// A panel with a system tray across the top right of the screen, as a desktop would have, and what a
// person does with Quillmere's icon in it.
class TrayHost {
public:
    ~TrayHost();
    // Starts the tray and waits until it takes tray icons.
    bool start(const X11Probe& probe);
    // Quillmere's icon as the tray shows it; none until it is embedded.
    static std::optional<QRect> quillmereIcon(const X11Probe& probe);
    // Clicks the icon to open the menu, then presses the keys (such as "Down" and "Return") to choose.
    static void choose(const QRect& icon, const QStringList& keys);
    // The menu's keys hide the items as typing does; a person's next move of the pointer, once the menu
    // has closed, brings them back.
    static void movePointerAfterChoosing();

private:
    QProcess process;
};
