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
    // What the server wrote to its error output (its audit lines with "-audit 4"); all of it once stopped.
    QByteArray errorOutput() { return server.readAllStandardError(); }

private:
    QProcess server;
    QByteArray name;
};
