#include "platform/x11/XcbPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
const char* const platformVariable = "QT_QPA_PLATFORM";
bool xcbSetHere = false;
// Qt takes an empty value as no choice; it is handed on as it was.
bool platformWasEmpty = false;
} // namespace

void XcbPlatform::choose() {
    if (!qEnvironmentVariableIsEmpty(platformVariable)) return;
    platformWasEmpty = qEnvironmentVariableIsSet(platformVariable);
    qputenv(platformVariable, QByteArrayLiteral("xcb"));
    xcbSetHere = true;
}

void XcbPlatform::chosen() {
    if (!xcbSetHere) return;
    if (platformWasEmpty)
        qputenv(platformVariable, QByteArray());
    else
        qunsetenv(platformVariable);
    xcbSetHere = false;
}
