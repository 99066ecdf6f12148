/*
 * Sets QT_NO_GLIB for a while: choose() notes in setHere that it did so, and chosen() then removes
 * it.
 */
#include "platform/common/QtEventLoop.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
const char* const variable = "QT_NO_GLIB";
bool setHere = false;
} // namespace

void QtEventLoop::choose() {
    if (qEnvironmentVariableIsSet(variable)) return;
    qputenv(variable, QByteArrayLiteral("1"));
    setHere = true;
}

void QtEventLoop::chosen() {
    if (setHere) qunsetenv(variable);
    setHere = false;
}
