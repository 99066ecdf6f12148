#pragma once

#include <QObject>
#include <QString>
#include <memory>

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
};
