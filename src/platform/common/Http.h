#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

class QNetworkReply;

// Web requests on one network manager of the main thread. The answer's status is judged before
// anything else, and its body is never kept: the services we talk to answer with a status only.
class Http {
public:
    struct Answer {
        enum class Kind {
            status,           // an HTTP answer; see status
            transportFailure, // no answer: connection, timeout, TLS or any other transport error
            notHttp,          // something answered, but not with an HTTP status
            refusedRedirect   // the service sent us somewhere we do not send to
        } kind;
        int status = 0;
        QString error;
    };
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // POSTs a JSON body; done runs on the main thread exactly once, unless the application ends first.
    static void postJson(const QUrl& url, const QByteArray& body, const Headers& extraHeaders, int timeoutMs,
                         std::function<void(const Answer&)> done);
    // Lets a reply follow a redirect only to an address that is https, or http to this machine.
    static void guardRedirects(QNetworkReply* reply);
};
