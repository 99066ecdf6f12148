#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// An Xvfb of the test's own, for tests that change a display's layout or take its server away.
class PrivateXServer {
public:
    ~PrivateXServer();
    // Starts Xvfb with the given screen arguments; false when Xvfb is not available.
    bool start(const QStringList& screens = {"-screen", "0", "64x64x24"});
    // ":N", the value for DISPLAY.
    QByteArray display() const { return name; }
    void stop();
    void kill();

private:
    QProcess server;
    QByteArray name;
};
