/*
 * Posts to the application object, so one must exist by then.
 */
#include "platform/common/RunOnMain.h"

#include <QCoreApplication>
#include <QMetaObject>

void runOnMain(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}
