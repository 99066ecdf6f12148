/*
 * Turns Qt's own scaling off through the environment, unless a scaling variable is already set,
 * even to nothing.
 */
#include "platform/common/NativePixels.h"

#include <QByteArray>
#include <QtGlobal>

void useNativePixels() {
    if (qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING") ||
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return;
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArrayLiteral("0"));
}
