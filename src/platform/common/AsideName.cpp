#include "platform/common/AsideName.h"

#include <QDateTime>
#include <QFileInfo>

QString AsideName::unused(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".broken-") + stamp;
    // exists() follows links; a dangling one holds its name too.
    for (int n = 2; QFileInfo(target).exists() || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".broken-%1-%2").arg(stamp).arg(n);
    return target;
}
