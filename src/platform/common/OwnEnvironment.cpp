#include "platform/common/OwnEnvironment.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QList>
#include <QUrl>

namespace {
// Each variable set here and still set, with its value.
QList<std::pair<QByteArray, QByteArray>>& ownVariables() {
    static QList<std::pair<QByteArray, QByteArray>> variables;
    return variables;
}
} // namespace

void OwnEnvironment::set(const char* name, const QByteArray& value) {
    if (qEnvironmentVariableIsSet(name)) return;
    qputenv(name, value);
    ownVariables().append({name, value});
}

void OwnEnvironment::takeBack(const char* name) {
    if (ownVariables().removeIf([name](const auto& variable) { return variable.first == name; }) > 0)
        qunsetenv(name);
}

void OwnEnvironment::openUrl(const QUrl& url) {
    // The handler is started at once, from the environment as it is now.
    for (const auto& [name, value] : ownVariables())
        qunsetenv(name.constData());
    QDesktopServices::openUrl(url);
    for (const auto& [name, value] : ownVariables())
        qputenv(name.constData(), value);
}
