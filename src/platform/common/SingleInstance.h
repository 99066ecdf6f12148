#pragma once

#include "platform/common/InstanceLock.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

// One running program per desktop session (user and X display). The first instance holds a lock file
// and listens on a local socket, both in a folder only the user may enter ($XDG_RUNTIME_DIR, or one of
// ours in the cache folder); a later start hands its request to it over that socket instead of running
// as well.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a later start may ask of the running instance.
    enum class Request { none, openSetup, openSettings };
    enum class Answer { done, noAnswer };

    // The lock and socket for the session of this environment; `name` tells programs apart.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the session's instance, listening for requests (or when there is no
    // private folder to keep a lock in, or something other than a file stands at the lock's path, which is
    // said once). False when a live process holds the lock, or answers in place of one.
    bool claim();
    // Hands a request to the instance that holds the session; waits a short while for it to take it.
    Answer ask(Request request) const;

    QString socketPath() const;

signals:
    // A later start asked for first-time setup.
    void setupRequested();
    // A later start without a request of its own: the running instance shows its way in.
    void settingsRequested();

private:
    bool claimWithoutLock(QString reason);
    void listen();
    void acceptRequest();

    QString folder;
    QString base;
    std::unique_ptr<InstanceLock> lock;
    QLocalServer server;
};
