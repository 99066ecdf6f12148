#include "platform/x11/XcbPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
const char* const variable = "QT_QPA_PLATFORM";
bool setHere = false;
// Qt takes an empty value as no choice; it is handed on as it was.
bool wasEmpty = false;
} // namespace

void XcbPlatform::choose() {
    if (!qEnvironmentVariableIsEmpty(variable)) return;
    wasEmpty = qEnvironmentVariableIsSet(variable);
    qputenv(variable, QByteArrayLiteral("xcb"));
    setHere = true;
}

void XcbPlatform::chosen() {
    if (!setHere) return;
    if (wasEmpty)
        qputenv(variable, QByteArray());
    else
        qunsetenv(variable);
    setHere = false;
}
