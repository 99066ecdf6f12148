#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// An X server of the test's own, for tests that change a display's layout or take its server away.
class PrivateXServer {
public:
    ~PrivateXServer();
    // Starts Xvfb with the given screen arguments; false when Xvfb is not available.
    bool start(const QStringList& screens = {"-screen", "0", "64x64x24"});
    // Starts Xorg with its dummy driver on a screen of that size, whose RandR outputs DUMMY0 to DUMMY15
    // take modes as a graphics card's do (Xvfb has one output only); false when either is missing. Only
    // DUMMY0 is on at first; an output given a mode counts as connected from the next query that probes
    // the outputs (plain xrandr), which GTK, reading without a probe, needs.
    bool startWithOutputs(QSize screen);
    // ":N", the value for DISPLAY.
    QByteArray display() const { return name; }
    void stop();
    void kill();
    // What the server wrote to its error output (its audit lines with "-audit 4"); all of it once stopped.
    QByteArray errorOutput() { return server.readAllStandardError(); }

private:
    bool launch(const QString& program, const QStringList& arguments);

    QProcess server;
    QByteArray name;
    // Xorg's configuration and log.
    std::unique_ptr<QTemporaryDir> scratch;
};
