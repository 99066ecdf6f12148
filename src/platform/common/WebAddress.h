#pragma once

#include <QString>
#include <QUrl>

// Where this program may send anything: https anywhere, plain http only to this machine.
class WebAddress {
public:
    static bool isLoopbackHost(const QString& host);
    static bool isSecureOrLoopback(const QUrl& url);
    // A configured service base ("https://host", "host" meaning https, "http://127.0.0.1:8080") with a
    // path appended; invalid when the base is empty or the result breaks the rule above.
    static QUrl serviceURL(const QString& base, const QString& path);
    // A web page to open, written out whole ("https://example.org/help?topic=1"); invalid when it is empty,
    // not a URL or breaks the rule above.
    static QUrl pageURL(const QString& address);
};
