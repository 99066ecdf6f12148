#include "common/PrivateXServer.h"

#include "common/EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PrivateXServer::~PrivateXServer() {
    stop();
}

bool PrivateXServer::start(const QStringList& screens) {
    return launch("Xvfb", QStringList{"-nolisten", "tcp", "-noreset"} + screens);
}

bool PrivateXServer::startWithOutputs(QSize screen) {
    scratch = std::make_unique<QTemporaryDir>();
    QFile config(scratch->filePath("xorg.conf"));
    // No input devices of the machine's: the tests type and point through XTEST.
    const QString text = QStringLiteral(R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "Dummy"
    Driver "dummy"
    VideoRam %1
EndSection
Section "Monitor"
    Identifier "Monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "Screen"
    Device "Dummy"
    Monitor "Monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual %2 %3
    EndSubSection
EndSection
)")
                             .arg(screen.width() * screen.height() * 4 / 1024 + 1024)
                             .arg(screen.width())
                             .arg(screen.height());
    // An empty folder of configuration snippets in place of the machine's.
    if (!scratch->isValid() || !QDir(scratch->path()).mkdir("conf.d") || !config.open(QIODevice::WriteOnly) ||
        config.write(text.toUtf8()) < 0)
        return false;
    config.close();
    // Not /usr/bin/Xorg, which may hand over to a wrapper that lets only the console's user start a server.
    // -sharevts and -novtswitch keep it off the console's terminals, as root too.
    const QString xorg = QFileInfo("/usr/lib/xorg/Xorg").isExecutable() ? "/usr/lib/xorg/Xorg" : "Xorg";
    return launch(xorg,
                  {"-config", config.fileName(), "-configdir", scratch->filePath("conf.d"), "-logfile",
                   scratch->filePath("log"), "-nolisten", "tcp", "-noreset", "-sharevts", "-novtswitch"});
}

bool PrivateXServer::launch(const QString& program, const QStringList& arguments) {
    server.start(program, QStringList{"-displayfd", "1"} + arguments);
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
