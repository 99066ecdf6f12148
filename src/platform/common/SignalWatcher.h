#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into an orderly quit of the Qt event loop, so that shutdown work
// (saving the settings) runs on the main thread instead of inside a signal handler.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // Whether a SIGINT or SIGTERM came that the event loop has not handled yet: long work on the main
    // thread asks this to stop early.
    static bool terminationPending();

signals:
    void terminationRequested(int signalNumber);

private:
    void drain();
    QSocketNotifier* notifier = nullptr;
};
