#include "platform/x11/HotKeyServer.h"

#include "platform/x11/X11HotKeyServer.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Guarded, so a server deleted by its owner is never handed out again.
QPointer<HotKeyServer> installedServer;
QPointer<HotKeyServer> created;

} // namespace

HotKeyServer* HotKeyServer::shared() {
    if (installedServer) return installedServer;
    if (!created) {
        // Parented to the application so its socket notifier goes before the event dispatcher does.
        if (auto server = X11HotKeyServer::create(QCoreApplication::instance())) created = server.release();
    }
    return created;
}

void HotKeyServer::setShared(HotKeyServer* server) {
    installedServer = server;
}
