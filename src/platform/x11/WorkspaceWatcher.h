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

    // Longer than a window manager takes to pass from one window to the next, shorter than a person takes
    // to click the desktop and then a window: no active window for this long and then a window of the
    // application that was in front is that application coming to the front again.
    static constexpr unsigned switchGapMs = 250;

signals:
    // The first window of an application that had none appeared in the window manager's client list.
    void applicationLaunched(const QString& bundleID);
    // The active window now belongs to this application, and before did not.
    void applicationActivated(const QString& bundleID);
    void activeSpaceChanged();
};
