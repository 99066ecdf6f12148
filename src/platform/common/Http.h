#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <utility>

class QNetworkAccessManager;

// Web requests with bounds a server cannot push past: Qt reads no further ahead of the answer than a
// small buffer, an answer past its size limit is cut off, and the whole exchange, redirects included,
// ends at a deadline however slowly data keeps coming. The answer's status is judged before anything
// else; its body is kept only when the caller asks for it.
class Http {
public:
    struct Answer {
        enum class Kind {
            status,           // an HTTP answer; see status (and body, when it was asked for)
            transportFailure, // no answer: connection, idle timeout, TLS or any other transport error
            notHttp,          // something answered, but not with an HTTP status
            refusedRedirect,  // the service sent us somewhere we do not send to, or would drop the body
            tooLarge,         // the answer passed its size limit
            deadlinePassed    // the exchange did not end in time
        } kind;
        int status = 0;
        QString error;
        QByteArray body;
        QUrl refusedTarget; // where a refused redirect led
    };
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Request {
        QUrl url;
        // POSTed as JSON when not null; a GET otherwise.
        QByteArray jsonBody;
        Headers headers;
        // No data for this long ends the exchange as a transport failure.
        std::chrono::milliseconds idleTimeout{15000};
        std::chrono::milliseconds deadline{15000};
        qint64 maximumAnswerBytes = 1 << 20;
        bool keepBody = false;
    };

    // Qt reads no further ahead of an answer than this.
    static constexpr qint64 readAheadBytes = 64 * 1024;

    // Starts the request on the manager (one made by newNetwork; the shared one when none is given); done
    // runs on the main thread exactly once, unless the manager or the application goes first.
    static void send(const Request& request, std::function<void(const Answer&)> done,
                     QNetworkAccessManager* network = nullptr);
    // A JSON POST whose answer is judged by its status alone; timeout bounds both the idle time and the
    // whole exchange.
    static void postJson(const QUrl& url, const QByteArray& body, const Headers& extraHeaders,
                         std::chrono::milliseconds timeout, std::function<void(const Answer&)> done);

    // A network manager for a client that keeps its own (the shared one is made so too). It belongs to the
    // application and goes when the application is about to quit, after the handlers connected before it
    // was made: Qt warns when it tears down a connection that has used TLS while the application object
    // is being destroyed.
    static QNetworkAccessManager* newNetwork();

    // Whether a request may follow a redirect with this status to that address: only to an address that is
    // https, or http to this machine; a request with credentials only within its own origin; a POST only
    // when its body goes along (307, 308).
    static bool mayFollow(const Request& request, int status, const QUrl& target);
};
