#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

// While a screen reader listens for keys, Qt holds each key until the reader's registry has answered for it
// (within Qt's 100 ms), then hands it to the window it was for; when that window is gone by then, Qt drops
// the key without freeing it. A window of ours that closes on a key, with more keys typed behind it, is
// therefore kept, hidden, until those keys are in: its deletion (deleteLater(), or a close that deletes it)
// waits a while, and the keys handed to it meanwhile go nowhere, as they would with the window gone. With
// no reader, or as the program quits, windows go at once.
class ReaderKeyHold : public QObject {
    Q_OBJECT
public:
    // Once, at start, for the whole program; listening tells whether a reader may be holding keys.
    static void install(bool (*listening)() = &QAccessible::isActive);
    // Runs done, with context alive, once the keys a reader may hold for that closed window are in.
    static void afterHeldKeys(QWidget* window, QObject* context, std::function<void()> done);
    // The window is closed, and waits only for such keys before it goes.
    static bool holding(const QWidget* window);

    // Ten times the time Qt gives the registry to answer.
    static constexpr int holdMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QWidget> window;
        QPointer<QWindow> handle;
        QPointer<QObject> context;
        std::function<void()> done;
    };

    ReaderKeyHold(QObject* parent, bool (*listening)());
    void hold(QWidget* window, QObject* context, std::function<void()> done);
    void release(QWidget* window);
    void releaseAll();
    bool heldFor(const QObject* target) const;
    bool holds() const;

    bool (*listening)();
    bool quitting = false;
    QList<Held> held;
};
