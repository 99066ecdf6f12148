#include "platform/common/SingleInstance.h"

#include "platform/common/EnvironmentPath.h"
#include "platform/common/Log.h"
#include "platform/common/WriteTarget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <optional>
#include <sys/stat.h>
#include <sys/un.h>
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

// A folder that only this user may enter, so that nobody else can put a lock or socket there first. Judged by
// its name as given: a path through /proc/self/fd (see EnvironmentPath) is a link itself.
bool isPrivateFolder(const QByteArray& name) {
    struct stat status {};
    return name.startsWith('/') && ::lstat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR is the session's own folder; without one, a folder of ours in the user's cache folder
// (per machine, since a home folder may be shared). Empty when neither is private or there is no home.
QString runtimeFolder() {
    const QString session = EnvironmentPath::folder("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && isPrivateFolder(qgetenv("XDG_RUNTIME_DIR"))) return session;
    QString cache = EnvironmentPath::folder("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) {
        // Qt takes an empty HOME for the root folder, where nothing of ours belongs.
        const QString home = EnvironmentPath::folder("HOME");
        if (!QDir::isAbsolutePath(home)) return {};
        cache = home + QStringLiteral("/.cache");
    }
    const QString own = cache + QStringLiteral("/quillmere-") + QSysInfo::machineHostName();
    if (QDir().mkpath(own)) ::chmod(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(QFile::encodeName(own)) ? own : QString();
}

// ":0", ":0.0", "unix:0" and "unix:0.0" are the same display, named as ":0" always was; the name becomes part
// of a file name.
QString displayKey() {
    QString display = qEnvironmentVariable("DISPLAY");
    static const QRegularExpression spelling(QStringLiteral("^(?:unix(?=:))?(.*:\\d+)(?:\\.\\d+)?$"));
    display.replace(spelling, QStringLiteral("\\1"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9]"));
    display.replace(unsafe, QStringLiteral("_"));
    return display.isEmpty() ? QStringLiteral("nodisplay") : display;
}

// Why no socket is made or reached at the path (one sentence), or none. A link there is followed by neither.
std::optional<QString> socketRefusal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return QStringLiteral("The path is longer than a socket allows.");
    if (auto refusal = WriteTarget::refusal(path, WriteTarget::Kind::socket)) return refusal;
    struct stat entry {};
    if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return QStringLiteral("It is a link, not a socket.");
    return std::nullopt;
}

// QLocalServer's text names its own function before the reason.
QString listenFailure(const QLocalServer& server) {
    static const QRegularExpression function(QStringLiteral("^QLocalServer::\\w+: "));
    return server.errorString().remove(function) + QLatin1Char('.');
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
    lock = std::make_unique<InstanceLock>(base + QStringLiteral(".lock"));
    switch (lock->take()) {
    case InstanceLock::Outcome::held:
        listen();
        return true;
    case InstanceLock::Outcome::heldElsewhere:
        return false;
    case InstanceLock::Outcome::refused:
        break;
    }
    return claimWithoutLock(lock->refusal());
}

// Without a lock, an instance that answers on the socket is still the session's; else this one runs on.
bool SingleInstance::claimWithoutLock(QString reason) {
    const QString lockPath = base + QStringLiteral(".lock");
    lock.reset();
    if (QFileInfo::exists(socketPath()) && ask(Request::none) == Answer::done) return false;
    log().warning(
        QStringLiteral("Quillmere cannot use the instance lock %1: %2 It runs on without that lock.")
            .arg(lockPath, reason));
    listen();
    return true;
}

// Holding the lock (or running without one), a socket there is one a killed instance could not remove; a
// folder or any other kind of file there is left alone, and then no later start can reach this one.
void SingleInstance::listen() {
    const QString path = socketPath();
    const auto refusal = socketRefusal(path);
    if (!refusal) {
        QLocalServer::removeServer(path);
        if (server.listen(path)) return;
    }
    log().warning(QStringLiteral("Quillmere cannot listen on %1: %2 A second start of Quillmere cannot reach "
                                 "this one.")
                      .arg(path, refusal ? *refusal : listenFailure(server)));
}

// The holder of the lock may be starting up and not listening yet, so connecting is tried for a while.
SingleInstance::Answer SingleInstance::ask(Request request) const {
    // Nothing but a socket can answer, and nothing else is worth waiting for.
    if (socketRefusal(socketPath())) return Answer::noAnswer;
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
