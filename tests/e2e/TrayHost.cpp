#include "e2e/TrayHost.h"

#include "e2e/X11Probe.h"

TrayHost::~TrayHost() {
    if (process.state() != QProcess::Running) return;
    process.terminate();
    process.waitForFinished(3000);
}

bool TrayHost::start(const X11Probe& probe) {
    // trayer is installed by scripts/install-deps.
    process.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                             "--height", "24", "--SetDockType", "true"});
    return process.waitForStarted(3000) &&
           X11Probe::waitFor([&] { return probe.selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5000);
}

std::optional<QRect> TrayHost::quillmereIcon(const X11Probe& probe) {
    return probe.embeddedWindow("Quillmere", "trayer");
}

namespace {
// How many of Quillmere's windows are mapped: the tray icon, the items, its windows and an open menu.
qsizetype shownQuillmereWindows() {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "Quillmere"});
    search.waitForFinished(5000);
    const QByteArray windows = search.readAllStandardOutput().trimmed();
    return windows.isEmpty() ? 0 : windows.count('\n') + 1;
}
} // namespace

void TrayHost::choose(const QRect& icon, const QStringList& keys) {
    const QPoint centre = icon.center();
    const qsizetype before = shownQuillmereWindows();
    X11Probe::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    X11Probe::xdotool({"click", "1"});
    // The menu takes the keyboard once it is up; on a busy machine that can take a while.
    X11Probe::waitFor([before] { return shownQuillmereWindows() > before; }, 5000);
    X11Probe::xdotool(QStringList{"key", "--delay", "80"} + keys);
}
