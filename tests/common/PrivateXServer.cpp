#include "common/PrivateXServer.h"

#include "common/EventLoopWait.h"

PrivateXServer::~PrivateXServer() {
    stop();
}

bool PrivateXServer::start(const QStringList& screens) {
    server.start("Xvfb", QStringList{"-displayfd", "1", "-nolisten", "tcp", "-noreset"} + screens);
    if (!server.waitForStarted()) return false;
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(stretchedDeadline(10000)))
        number += server.readAllStandardOutput();
    if (!number.contains('\n')) return false;
    name = ":" + number.trimmed();
    return true;
}

void PrivateXServer::stop() {
    if (server.state() == QProcess::NotRunning) return;
    server.terminate();
    server.waitForFinished();
}

void PrivateXServer::kill() {
    server.kill();
    server.waitForFinished();
}
