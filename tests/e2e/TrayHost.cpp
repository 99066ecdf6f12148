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

void TrayHost::choose(const QRect& icon, const QStringList& keys) {
    const QPoint centre = icon.center();
    X11Probe::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    X11Probe::xdotool({"click", "1"});
    // The menu takes the keyboard once it is up.
    X11Probe::waitFor([] { return false; }, 500);
    X11Probe::xdotool(QStringList{"key", "--delay", "80"} + keys);
}
