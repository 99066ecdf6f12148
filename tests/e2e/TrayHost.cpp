#include "e2e/TrayHost.h"

#include "common/EventLoopWait.h"
#include "e2e/X11Probe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <QStyleHints>

TrayHost::~TrayHost() {
    if (process.state() != QProcess::Running) return;
    process.terminate();
    process.waitForFinished(stretchedDeadline(3000));
}

bool TrayHost::start(const X11Probe& probe) {
    // Started before a window manager that has a tray of its own, then again by the fixture's own start.
    if (process.state() == QProcess::Running) return true;
    // trayer is installed by scripts/install-deps.
    process.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                             "--height", "24", "--SetDockType", "true"});
    return process.waitForStarted(stretchedDeadline(3000)) &&
           X11Probe::waitFor([&] { return probe.selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5000);
}

std::optional<QRect> TrayHost::quillmereIcon(const X11Probe& probe) {
    return probe.embeddedWindow("Quillmere", "trayer");
}

std::optional<QRect> TrayHost::settledIcon(const X11Probe& probe, int timeoutMs) {
    std::optional<QRect> icon;
    QElapsedTimer unchanged;
    const bool settled = X11Probe::waitFor(
        [&] {
            const std::optional<QRect> now = quillmereIcon(probe);
            if (now != icon || !unchanged.isValid()) unchanged.start();
            icon = now;
            return icon && unchanged.elapsed() >= 200;
        },
        timeoutMs);
    // An icon still moving when the wait gave up has no place to click.
    return settled ? icon : std::nullopt;
}

void TrayHost::choose(const X11Probe& probe, const QStringList& keys) {
    // A menu chosen from a moment ago may still hold the pointer, and a click would only close it.
    X11Probe::waitFor([] { return !X11Probe::keyboardGrabbedElsewhere(); }, 5000);
    const std::optional<QRect> icon = settledIcon(probe);
    if (!icon) return;
    // A click soon after the last one on the icon makes a double click, which opens no menu.
    static QElapsedTimer lastClick;
    X11Probe::waitFor(
        [] {
            return !lastClick.isValid() ||
                   lastClick.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval();
        },
        5000);
    // Quillmere's mapped windows: the tray icon, the items, its windows and an open menu.
    const auto shown = [&probe] { return probe.shownWindowsOfClass(QStringLiteral("Quillmere")); };
    const QSet<unsigned long> before = shown();
    const QPoint centre = icon->center();
    X11Probe::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    X11Probe::xdotool({"click", "1"});
    lastClick.start();
    // The menu takes the keyboard once it is up; on a busy machine that can take a while. Another window
    // may go meanwhile (the items fading out), so the menu is a window that was not there before.
    X11Probe::waitFor([&] { return !shown().subtract(before).isEmpty(); }, 5000);
    // It is mapped a moment before it grabs the keyboard, and keys sent in between are lost; on a loaded
    // machine that moment can be long.
    X11Probe::waitFor(X11Probe::keyboardGrabbedElsewhere, 5000);
    X11Probe::xdotool(QStringList{"key", "--delay", "80"} + keys);
}

bool TrayHost::chooseUntil(const X11Probe& probe, const QStringList& keys, const std::function<bool()>& done,
                           int timeoutMs) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) X11Probe::xdotool({"key", "Escape"});
        choose(probe, keys);
        if (X11Probe::waitFor(done, timeoutMs)) return true;
    }
    return false;
}

void TrayHost::movePointerAfterChoosing() {
    // A move while the menu still holds the pointer and the keys goes to the menu.
    X11Probe::waitFor([] { return !X11Probe::keyboardGrabbedElsewhere(); }, 5000);
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
}
