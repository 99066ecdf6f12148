#include "platform/common/InstanceLock.h"

#include "platform/common/WriteTarget.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
}

QByteArray holderText() {
    return QByteArray::number(::getpid()) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}
} // namespace

InstanceLock::InstanceLock(QString path)
    : path(std::move(path)) {}

InstanceLock::~InstanceLock() {
    if (descriptor < 0) return;
    ::unlink(QFile::encodeName(path).constData());
    ::close(descriptor);
}

InstanceLock::Outcome InstanceLock::refuse(QString reason) {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
    why = std::move(reason);
    return Outcome::refused;
}

InstanceLock::Outcome InstanceLock::take() {
    if (descriptor >= 0) return Outcome::held;
    if (auto refusal = WriteTarget::refusal(path)) return refuse(std::move(*refusal));
    // Not blocking even if a FIFO took the file's place since it was looked at; what was opened is checked.
    descriptor = ::open(QFile::encodeName(path).constData(),
                        O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) return refuse(systemError());
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) return refuse(systemError());
    if (!S_ISREG(opened.st_mode)) return refuse(QStringLiteral("It is not a regular file."));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return refuse(systemError());
        ::close(descriptor);
        descriptor = -1;
        return Outcome::heldElsewhere;
    }
    const QByteArray text = holderText();
    if (::ftruncate(descriptor, 0) != 0 ||
        ::write(descriptor, text.constData(), size_t(text.size())) != text.size())
        return refuse(systemError());
    return Outcome::held;
}
