#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <optional>

// A small HTTP/1.1 server on 127.0.0.1 standing in for a web service: it keeps every request it receives
// and answers each with the next queued response, else with what the test's handler returns (200 with
// "{}" unless told otherwise); while holding, requests are kept unanswered until released.
class LoopbackHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                    // path and query
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QString path() const { return QUrl(QString::fromUtf8(target)).path(); }
        QJsonObject json() const;
    };
    struct Response {
        int status = 200;
        QByteArray body = "{}";
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        // Fault injection: a Content-Length other than the body's.
        std::optional<qint64> declaredLength = {};
        // Fault injection: no length, and after the body this many more bytes every interval until the
        // client goes away.
        struct Trickle {
            int bytes;
            int intervalMs;
        };
        std::optional<Trickle> trickle = {};
        // Fault injection: a chunked body of this many bytes per chunk that never ends, sent as fast as the
        // client takes it.
        std::optional<int> endlessChunks = {};

        // A redirect with that status to that address.
        static Response redirect(int status, const QByteArray& location);
        // A feature-flag answer naming that many flags, every other one on.
        static Response flagAnswer(int flags);
    };

    LoopbackHttpServer();
    // "http://127.0.0.1:<port>"
    QUrl url() const;
    void setHandler(std::function<Response(const Request&)> handler) { respond = std::move(handler); }
    void queue(Response response) { queued.append(std::move(response)); }
    void setHolding(bool hold);

    QList<Request> requests;
    // The records of every batch posted to /capture, in the order they arrived.
    QList<QJsonObject> capturedRecords() const;

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    static void keepSending(QTcpSocket* socket, Response::Trickle trickle);
    static void keepChunking(QTcpSocket* socket, int chunkBytes);
    QHash<QTcpSocket*, QByteArray> pending;
    QList<Response> queued;
    QList<std::pair<QPointer<QTcpSocket>, Request>> held;
    bool holding = false;
    std::function<Response(const Request&)> respond;
    // Last, so that it and its connections go first, while what their handlers use is still there.
    QTcpServer server;
};
