#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <functional>
#include <optional>

class X11Probe;

// A panel with a system tray across the top right of the screen, as a desktop would have, and what a
// person does with Quillmere's icon in it.
class TrayHost {
public:
    ~TrayHost();
    // Starts the tray and waits until it takes tray icons; true at once when it runs already.
    bool start(const X11Probe& probe);
    // Quillmere's icon as the tray shows it; none until it is embedded and lies inside the tray.
    static std::optional<QRect> quillmereIcon(const X11Probe& probe);
    // The same once it has stayed there for a moment; none when that never comes.
    static std::optional<QRect> settledIcon(const X11Probe& probe, int timeoutMs = 5000);
    // Clicks the icon where the tray shows it now to open the menu, then presses the keys (such as "Down"
    // and "Return") to choose: the tray moves its icons as it fits itself to them, which can take a while
    // on a busy machine.
    static void choose(const X11Probe& probe, const QStringList& keys);
    // The same until done() holds. On a busy machine the menu can take the keyboard only after the keys
    // were sent, which are then lost and leave it open, so it is closed and the item chosen once more.
    static bool chooseUntil(const X11Probe& probe, const QStringList& keys, const std::function<bool()>& done,
                            int timeoutMs = 10000);
    // The menu's keys hide the items as typing does; a person's next move of the pointer, once the menu
    // has closed, brings them back.
    static void movePointerAfterChoosing();

private:
    QProcess process;
};
