#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A web service on this machine for tests: records every request and answers each with the next
// queued answer (200 when none is queued), or holds the answers until released.
class ScriptedHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray location; // sent as the Location header when not empty
    };

    ScriptedHttpServer();
    // "http://127.0.0.1:<port>"
    QString base() const;
    void queue(Answer answer) { answers.append(answer); }
    void setHolding(bool hold);

    QList<Request> requests;

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer server;
    QList<Answer> answers;
    QList<QTcpSocket*> held;
    bool holding = false;
};
