#include "e2e/ChatApp.h"

#include <QDir>
#include <QFile>
#include <QImage>

bool ChatApp::install(const QString& dataHome, const QString& folder) {
    const QString applications = dataHome + "/applications";
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    if (!QDir().mkpath(applications) || !icon.save(folder + "/chat.png")) return false;
    QFile entry(applications + "/org.example.Chat.desktop");
    if (!entry.open(QIODevice::WriteOnly)) return false;
    return entry.write("[Desktop Entry]\nType=Application\nName=Chat\nStartupWMClass=ChatWindow\nIcon=" +
                       (folder + "/chat.png").toUtf8() + "\n") > 0;
}
