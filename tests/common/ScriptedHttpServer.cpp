/*
 * Serves HTTP on a free loopback port. A socket's bytes collect in its "buffer" property until a
 * request is whole; it is then recorded and either answered or, while holding is on, parked in
 * held. Answers leave the queue when they are sent, not when the request arrives, so parked
 * requests use them up in the order they came. Each answer closes its connection.
 */
#include "common/ScriptedHttpServer.h"

#include <QTcpSocket>

ScriptedHttpServer::ScriptedHttpServer() {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // With this parent a socket outlives its connection, so the pointers in held stay
            // valid when a client hangs up early.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
    });
}

QString ScriptedHttpServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

void ScriptedHttpServer::setHolding(bool hold) {
    holding = hold;
    if (hold) return;
    // held is emptied before the first answer goes out, so the loop walks a list that nothing else
    // changes.
    for (QTcpSocket* socket : std::exchange(held, {}))
        answer(socket);
}

void ScriptedHttpServer::readFrom(QTcpSocket* socket) {
    const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    // Starts at 1 to pass over the request line, whose target may contain a colon. When a header
    // is repeated, the last value stays.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The property keeps what has arrived, so the next readyRead parses the headers again with
    // more of the body.
    if (buffer.size() - headerEnd - 4 < length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    requests.append(request);
    if (holding)
        held.append(socket);
    else
        answer(socket);
}

void ScriptedHttpServer::answer(QTcpSocket* socket) {
    const Answer next = answers.isEmpty() ? Answer{} : answers.takeFirst();
    QByteArray response = "HTTP/1.1 " + QByteArray::number(next.status) + " Answer\r\n";
    if (!next.location.isEmpty()) response += "Location: " + next.location + "\r\n";
    response += "Content-Length: 2\r\nConnection: close\r\n\r\nok";
    socket->write(response);
    // Closes only after the bytes still waiting have been written, so the answer is not cut short.
    socket->disconnectFromHost();
}
