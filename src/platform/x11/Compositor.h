#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

// Whether a compositing manager runs on the X display, followed live as one starts or stops.
class Compositor : public QObject {
    Q_OBJECT
public:
    // Created on first use, on the thread that owns the QGuiApplication.
    static Compositor& instance();
    bool isActive() const { return active; }

signals:
    void activeChanged(bool active);

private:
    Compositor();
    ~Compositor() override;
    bool watch();
    void readEvents();
    bool drainOwnerChanges(bool queuedOnly);
    bool selectionHasOwner();
    void setActive(bool value);

    xcb_connection_t* connection = nullptr;
    QPointer<QSocketNotifier> notifier;
    uint32_t root = 0;
    uint32_t selection = 0;
    uint8_t fixesFirstEvent = 0;
    bool active = false;
};
