#pragma once

#include "platform/x11/WindowApplication.h"
#include "platform/x11/XcbHandles.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QSocketNotifier;

// Which applications start and come to the front, and when the desktop (workspace) changes, as the
// window manager publishes them on the root window. Applications are named by desktop-file id.
class WorkspaceWatcher : public QObject {
    Q_OBJECT
public:
    // Delivers nothing by itself; stands in for the real watcher wherever a test emits the signals.
    explicit WorkspaceWatcher(QObject* parent = nullptr);
    ~WorkspaceWatcher() override;
    // Watches the display on a connection of its own and signals on the calling (main) thread;
    // nullptr without a display or an application object.
    static std::unique_ptr<WorkspaceWatcher> create(QObject* parent = nullptr);

signals:
    // The first window of an application that had none appeared in the window manager's client list.
    void applicationLaunched(const QString& bundleID);
    // The active window now belongs to this application, and before did not.
    void applicationActivated(const QString& bundleID);
    void activeSpaceChanged();

private:
    struct Atoms {
        xcb_atom_t clientList = XCB_ATOM_NONE;
        xcb_atom_t activeWindow = XCB_ATOM_NONE;
        xcb_atom_t currentDesktop = XCB_ATOM_NONE;
        xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
        xcb_atom_t utf8String = XCB_ATOM_NONE;
    };
    enum Change : unsigned { clientsChanged = 1, activeChanged = 2, desktopChanged = 4 };

    bool start();
    bool connectToDisplay();
    bool internAtoms();
    void readInitialState();
    void readEvents();
    void processChanges(unsigned changes);
    unsigned drainChanges(bool queuedOnly);
    void updateClients();
    void updateActiveWindow();
    void updateDesktop();
    QHash<xcb_window_t, QString> identify(const QList<xcb_window_t>& windows);
    QString applicationOfWindow(xcb_window_t window);
    std::optional<QList<uint32_t>> readRootValues(xcb_atom_t property, xcb_atom_t type, uint32_t maxCount);

    XcbPtr connection;
    // Declared after the connection so it is gone before the socket closes.
    std::unique_ptr<QSocketNotifier> notifier;
    xcb_window_t root = XCB_NONE;
    Atoms atoms;
    WindowApplication applications;
    QHash<xcb_window_t, QString> clients;
    QString activeApplication;
    std::optional<uint32_t> desktop;
};
