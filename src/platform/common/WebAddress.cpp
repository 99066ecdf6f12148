/*
 * Builds addresses from configured text and gives back an empty URL unless isSecureOrLoopback
 * accepts the parsed result, so callers need only check validity.
 */
#include "platform/common/WebAddress.h"

#include <QHostAddress>

bool WebAddress::isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // Only a literal address parses here; no name is looked up, so any name but localhost counts
    // as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool WebAddress::isSecureOrLoopback(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

QUrl WebAddress::serviceURL(const QString& base, const QString& path) {
    QString text = base.trimmed();
    if (text.isEmpty()) return {};
    if (!text.contains(QLatin1String("://"))) text.prepend(QLatin1String("https://"));
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text + path, QUrl::StrictMode);
    return isSecureOrLoopback(url) && url.query().isEmpty() && url.fragment().isEmpty() ? url : QUrl();
}

QUrl WebAddress::pageURL(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return isSecureOrLoopback(url) ? url : QUrl();
}
