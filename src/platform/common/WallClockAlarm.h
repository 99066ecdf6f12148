#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>

class QSocketNotifier;

// One alarm at a moment of the wall clock (milliseconds since the epoch). It rings once the wall
// clock has reached that moment, also when the machine slept past it, and early, before the moment,
// whenever the wall clock is set, so that its owner can look at the time again and re-arm.
// Tests replace now(), arm() and cancel().
class WallClockAlarm : public QObject {
    Q_OBJECT
public:
    WallClockAlarm();
    ~WallClockAlarm() override;

    virtual qint64 now() const;
    // Replaces any earlier alarm.
    virtual void arm(qint64 msecsSinceEpoch);
    virtual void cancel();
    virtual bool armed() const { return target >= 0; }
    qint64 armedFor() const { return target; }

signals:
    void rang();

protected:
    // For subclasses that keep time themselves.
    explicit WallClockAlarm(bool systemClock);
    qint64 target = -1;

private:
    void expired();
    void armFallback();
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer fallback;
};
