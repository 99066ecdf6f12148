/*
 * Runs an HTTP server on a free loopback port that records each request and sends back whatever
 * the respond callback returns. Bytes collect per socket in pending until a request is whole. It
 * is appended to requests before respond runs, so the callback already finds it there. A
 * connection stays open for further requests until it is disconnected, which also drops its
 * buffer.
 */
#include "common/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

// A body that is not a JSON object gives an empty object, not an error.
QJsonObject LoopbackHttpServer::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

LoopbackHttpServer::LoopbackHttpServer()
    : respond([](const Request&) { return Response{}; }) {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QUrl LoopbackHttpServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

// Joins the batch arrays of the requests to /capture in order of arrival. A body without that
// array adds nothing; an element that is not an object is added as an empty one.
QList<QJsonObject> LoopbackHttpServer::capturedRecords() const {
    QList<QJsonObject> records;
    for (const Request& request : requests) {
        if (request.path() != QLatin1String("/capture")) continue;
        for (const QJsonValue& record : request.json().value(QLatin1String("batch")).toArray())
            records.append(record.toObject());
    }
    return records;
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = pending[socket];
    buffer += socket->readAll();
    // One read can bring several requests or only part of one. The loop answers whole requests
    // until the rest is incomplete, which stays in the buffer for the next readyRead.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        qsizetype length = 0;
        for (const QByteArray& line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // The 4 is the length of the blank line's separator: with headerEnd at 60 and a length of
        // 10, 74 bytes must have arrived.
        if (buffer.size() < headerEnd + 4 + length) return;
        Request request{requestLine.value(0), requestLine.value(1), buffer.mid(headerEnd + 4, length)};
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        const Response response = respond(request);
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
        answer +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(response.body.size()) +
            "\r\n";
        for (const auto& [name, value] : response.headers)
            answer += name + ": " + value + "\r\n";
        socket->write(answer + "\r\n" + response.body);
    }
}
