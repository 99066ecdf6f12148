#include "e2e/ChatApp.h"

#include "common/TempEnv.h"
#include "e2e/X11Probe.h"

#include <QDir>
#include <QFile>
#include <QImage>

bool ChatApp::install(const TempEnv& env, const QString& desktopId) {
    const QString applications = env.dataHome() + "/applications";
    QDir().mkpath(applications);
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    if (!icon.save(env.root() + "/chat.png")) return false;
    QFile entry(applications + "/" + desktopId + ".desktop");
    if (!entry.open(QIODevice::WriteOnly)) return false;
    return entry.write("[Desktop Entry]\nType=Application\nName=Chat\nStartupWMClass=ChatWindow\nIcon=" +
                       (env.root() + "/chat.png").toUtf8() + "\n") > 0;
}

int ChatApp::redPixels(const X11Probe& probe, const QString& title) {
    const auto rect = probe.shownWindow(title);
    if (!rect) return 0;
    const QImage shot = probe.grab(*rect);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count +=
                qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 60 && qBlue(shot.pixel(x, y)) < 60;
    return count;
}
