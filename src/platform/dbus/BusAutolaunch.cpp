#include "platform/dbus/BusAutolaunch.h"

#include "platform/dbus/SessionBus.h"

#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>

void disableBusAutolaunch() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (!folder.startsWith('/')) folder = "/run/user/" + QByteArray::number(getuid());
    if (const QByteArray address = SessionBus::socketAddress(folder + "/bus"); !address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}
