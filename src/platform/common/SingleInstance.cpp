#include "platform/common/SingleInstance.h"

#include "platform/common/Log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const Log& log() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("SingleInstance"));
    return instance;
}

constexpr int answerTimeoutMs = 3000;
constexpr qint64 longestRequest = 64;
const QByteArray helloWord = "hello";
const QByteArray setupWord = "open-setup";
const QByteArray settingsWord = "open-settings";
const QByteArray takenWord = "ok";

// A folder that only this user may enter, so that nobody else can put a lock or socket there first.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR is the session's own folder; without one, a folder of ours in the user's cache folder
// (per machine, since a home folder may be shared). Empty when neither is private.
QString runtimeFolder() {
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(session)) return session;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString own = cache + QStringLiteral("/quillmere-") + QSysInfo::machineHostName();
    if (QDir().mkpath(own)) ::chmod(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

// ":0" and ":0.0" are the same display; the name becomes part of a file name.
QString displayKey() {
    QString display = qEnvironmentVariable("DISPLAY");
    static const QRegularExpression screen(QStringLiteral(":(\\d+)\\.\\d+$"));
    display.replace(screen, QStringLiteral(":\\1"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9]"));
    display.replace(unsafe, QStringLiteral("_"));
    return display.isEmpty() ? QStringLiteral("nodisplay") : display;
}

QByteArray wordFor(SingleInstance::Request request) {
    switch (request) {
    case SingleInstance::Request::openSetup:
        return setupWord;
    case SingleInstance::Request::openSettings:
        return settingsWord;
    case SingleInstance::Request::none:
        break;
    }
    return helloWord;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , folder(runtimeFolder())
    , base(QStringLiteral("%1/%2-%3-%4").arg(folder, name).arg(getuid()).arg(displayKey())) {
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptRequest);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const {
    return base + QStringLiteral(".socket");
}

bool SingleInstance::claim() {
    if (folder.isEmpty()) {
        log().warning(
            QStringLiteral("There is no private folder for the instance lock (set XDG_RUNTIME_DIR or "
                           "HOME): a second start of Quillmere is not noticed."));
        return true;
    }
    lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale, however long the program has been running.
    lock->setStaleLockTime(0);
    // The process named in a lock may be a stranger on a reused process id: the lock counts only while its
    // holder answers. A holder that is alive keeps the file locked, so only a dead one's lock goes.
    const bool locked = lock->tryLock(0) || (ask(Request::none) == Answer::noAnswer &&
                                             lock->removeStaleLockFile() && lock->tryLock(0));
    if (!locked) {
        lock.reset();
        return false;
    }
    // Holding the lock, any socket left behind is one a killed instance could not remove.
    QLocalServer::removeServer(socketPath());
    server.listen(socketPath());
    return true;
}

// The holder of the lock may be starting up and not listening yet, so connecting is tried for a while.
SingleInstance::Answer SingleInstance::ask(Request request) const {
    QElapsedTimer waited;
    waited.start();
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) break;
        if (waited.elapsed() > answerTimeoutMs) return Answer::noAnswer;
        QThread::msleep(100);
    }
    socket.write(wordFor(request) + '\n');
    while (!socket.canReadLine() && waited.elapsed() < answerTimeoutMs)
        if (!socket.waitForReadyRead(int(answerTimeoutMs - waited.elapsed()))) break;
    return socket.canReadLine() && socket.readLine().trimmed() == takenWord ? Answer::done : Answer::noAnswer;
}

// A peer gets a moment to say one short line; it is answered and let go.
void SingleInstance::acceptRequest() {
    while (QLocalSocket* peer = server.nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QTimer::singleShot(answerTimeoutMs, peer, [peer] { peer->abort(); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > longestRequest) peer->abort();
                return;
            }
            const QByteArray word = peer->readLine(longestRequest).trimmed();
            if (word != helloWord && word != setupWord && word != settingsWord) {
                peer->abort();
                return;
            }
            peer->write(takenWord + '\n');
            peer->disconnectFromServer();
            if (word == setupWord) emit setupRequested();
            if (word == settingsWord) emit settingsRequested();
        });
    }
}
