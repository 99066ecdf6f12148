#include "settings/Decoding.h"

#include <QChar>

std::string DecodingError::message(const std::string& path, const std::string& detail,
                                   PlistValue::Position at, const QString& element) {
    if (at.line == 0) return path.empty() ? detail : path + ": " + detail;
    // The detail as a clause: "Expected an integer but found a string." reads "expected an integer …".
    QString reason = QString::fromStdString(detail);
    if (reason.endsWith(u'.')) reason.chop(1);
    if (reason.size() > 1 && reason[0].isUpper() && reason[1].isLower()) reason[0] = reason[0].toLower();
    // The root has no key.
    const QString key =
        path.empty() ? QString() : QStringLiteral(" under the key \"%1\"").arg(QString::fromStdString(path));
    return QStringLiteral("The property list cannot be read: %1 (line %2, column %3, in <%4>%5).")
        .arg(reason)
        .arg(at.line)
        .arg(at.column)
        .arg(element, key)
        .toStdString();
}
