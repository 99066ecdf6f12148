/*
 * A non-empty WAYLAND_DISPLAY is enough by itself; otherwise XDG_SESSION_TYPE must be exactly
 * "wayland", in lower case.
 */
#include "platform/common/WaylandSession.h"

#include <QProcessEnvironment>

bool WaylandSession::detected() {
    return detectedIn(QProcessEnvironment::systemEnvironment());
}

bool WaylandSession::detectedIn(const QProcessEnvironment& environment) {
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
           environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
}
