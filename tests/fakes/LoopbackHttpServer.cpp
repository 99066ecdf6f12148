/*
 * Accepts connections on the loopback interface, cuts the incoming bytes into HTTP requests and
 * writes back scripted answers, driven by socket signals, so nothing moves unless an event loop
 * runs. Bytes gather per socket in pending until readFrom finds a whole request, which is recorded
 * first and then either parked in held or passed to answer. The two endless kinds of answer go on
 * after answer returns, through a timer or the socket's own bytesWritten signal.
 */
#include "fakes/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

QJsonObject LoopbackHttpServer::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

LoopbackHttpServer::LoopbackHttpServer()
    : respond([](const Request&) { return Response{}; }) {
    // No port is named, so the system picks a free one, and url() has to ask the listening server
    // for it.
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer goes together with its socket, so a later socket at the same address
                // in memory cannot inherit leftover bytes.
                pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QUrl LoopbackHttpServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

// A body that is not a JSON object, or one without a "batch" array, adds nothing, because each
// conversion falls back to an empty value.
QList<QJsonObject> LoopbackHttpServer::capturedRecords() const {
    QList<QJsonObject> records;
    for (const Request& request : requests) {
        if (request.path() != QLatin1String("/capture")) continue;
        for (const QJsonValue& record : request.json().value(QLatin1String("batch")).toArray())
            records.append(record.toObject());
    }
    return records;
}

void LoopbackHttpServer::setHolding(bool hold) {
    holding = hold;
    if (hold) return;
    // The list is emptied before the first answer goes out. A client that left meanwhile shows as
    // a null pointer and is skipped.
    for (const auto& [socket, request] : std::exchange(held, {}))
        if (socket) answer(socket, request);
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = pending[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once. An incomplete one stays in the
    // buffer and is parsed again from its start when more bytes arrive.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers: with headerEnd at 60 and a length of 10,
        // the request is whole at 74 bytes.
        if (buffer.size() < headerEnd + 4 + length) return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        if (holding)
            held.append({socket, request});
        else
            answer(socket, request);
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request) {
    const Response response = queued.isEmpty() ? respond(request) : queued.takeFirst();
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
    answer += "Content-Type: application/json\r\n";
    if (response.trickle)
        answer += "Connection: close\r\n";
    else if (response.endlessChunks)
        answer += "Transfer-Encoding: chunked\r\n";
    else
        answer +=
            "Content-Length: " + QByteArray::number(response.declaredLength.value_or(response.body.size())) +
            "\r\n";
    for (const auto& [name, value] : response.headers)
        answer += name + ": " + value + "\r\n";
    if (response.endlessChunks) {
        socket->write(answer + "\r\n");
        keepChunking(socket, *response.endlessChunks);
        return;
    }
    socket->write(answer + "\r\n" + response.body);
    if (response.trickle) keepSending(socket, *response.trickle);
}

void LoopbackHttpServer::keepChunking(QTcpSocket* socket, int chunkBytes) {
    // The size line is hexadecimal: for 1024 bytes the chunk is "400", a line break, 1024 times x
    // and another line break, 1031 bytes in all.
    const QByteArray chunk =
        QByteArray::number(chunkBytes, 16) + "\r\n" + QByteArray(chunkBytes, 'x') + "\r\n";
    // A few chunks wait in the socket at any time: as fast as the client reads, without piling up here.
    const auto topUp = [socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * chunk.size())
            socket->write(chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::redirect(int status, const QByteArray& location) {
    return {status, {}, {{"Location", location}}};
}

// For 3 flags the names are flag-00000, flag-00001 and flag-00002, with the middle one off.
LoopbackHttpServer::Response LoopbackHttpServer::Response::flagAnswer(int flags) {
    QJsonObject named;
    for (int i = 0; i < flags; ++i)
        named.insert(QStringLiteral("flag-%1").arg(i, 5, 10, QLatin1Char('0')),
                     QJsonObject{{QStringLiteral("enabled"), i % 2 == 0}});
    return {200, QJsonDocument(QJsonObject{{QStringLiteral("flags"), named}}).toJson(QJsonDocument::Compact)};
}

void LoopbackHttpServer::keepSending(QTcpSocket* socket, Response::Trickle trickle) {
    // As a child of the socket, the timer ends with it.
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, trickle] {
        // A tick is skipped while earlier bytes still wait, so a slow client does not make the
        // buffer grow.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0)
            socket->write(QByteArray(trickle.bytes, ' '));
    });
    timer->start(trickle.intervalMs);
}
