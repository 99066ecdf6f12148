/*
 * Sends the program's log messages to stderr as timed, labelled lines and its plain output to
 * stdout. The first Log made builds the Registry, which installs a message handler for the whole
 * process. A message goes from Log through a Qt logging category and stream() to
 * Registry::handle(), which formats it if the registry knows the category and otherwise passes it
 * to the previous handler. The print functions bypass that path, though Log's own ones still
 * follow its debug switch.
 */
#include "platform/common/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Every subsystem of ours has the program's name in it; Qt's own categories never do.
constexpr const char* verboseRules = "*quillmere*.debug=true\n*quillmere*.info=true";

const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
    case QtFatalMsg:
        return "error";
    }
    return "info";
}

// The categories live until the process ends: Qt keeps pointers to them, and static Logs may be used
// while other statics are destroyed.
class Registry {
public:
    static Registry& instance() {
        static Registry* registry = new Registry;
        return *registry;
    }

    const QLoggingCategory* category(const QString& subsystem, const QString& category) {
        const QByteArray name = (subsystem + QLatin1Char('.') + category).toUtf8();
        {
            QMutexLocker lock(&mutex);
            if (const auto found = categories.find(name); found != categories.end())
                return &found->second->category;
        }
        // Made outside the lock: a new category reads the logging rules, which may warn through handle().
        auto created = std::make_unique<Entry>(name, subsystem + QLatin1Char(':') + category);
        QMutexLocker lock(&mutex);
        // Another thread may have added the same name since the lookup above. The first entry
        // stays, because its address may already have been handed out, and the spare one is
        // dropped.
        auto& slot = categories[name];
        if (!slot) slot = std::move(created);
        return &slot->category;
    }

    // "<subsystem>:<category>" for a category of ours; empty for anybody else's.
    QString label(const char* categoryName) {
        QMutexLocker lock(&mutex);
        const auto found = categories.find(QByteArray(categoryName));
        return found == categories.end() ? QString() : found->second->label;
    }

private:
    // The name is declared first: the category keeps a pointer to its bytes.
    struct Entry {
        Entry(QByteArray name, QString label)
            : name(std::move(name))
            , label(std::move(label)) {}
        const QByteArray name;
        const QString label;
        // The threshold leaves debug and info off until filter rules such as verboseRules turn
        // them on.
        const QLoggingCategory category{name.constData(), QtWarningMsg};
    };

    // A message from another thread may arrive before previousHandler is set; its handle() call
    // then waits in instance() until this constructor is done.
    Registry() { previousHandler = qInstallMessageHandler(&Registry::handle); }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        Registry& registry = instance();
        // label() returns a copy and releases the mutex, so neither handler below runs with it
        // held.
        const QString label = context.category ? registry.label(context.category) : QString();
        if (label.isEmpty()) {
            registry.previousHandler(type, context, message);
            return;
        }
        // One arg() call fills all four places at once, so a "%1" inside the message is left as it
        // is.
        const QByteArray line = QStringLiteral("%1 [%2] %3: %4\n")
                                    .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), label,
                                         QLatin1String(levelName(type)), message)
                                    .toUtf8();
        std::fwrite(line.constData(), 1, line.size(), stderr);
    }

    QMutex mutex;
    std::map<QByteArray, std::unique_ptr<Entry>> categories;
    QtMessageHandler previousHandler = nullptr;
};

} // namespace

Log::Log(QString subsystem, QString category)
    : category(Registry::instance().category(subsystem, category)) {}

// The domain is read at each call, so it must be set before the first Log that is to carry it.
// setVerbose() reaches only names containing "quillmere".
QString Log::appSubsystem() {
    const QString domain = QCoreApplication::organizationDomain();
    return domain.isEmpty() ? QStringLiteral("com.quillmere.app") : domain;
}

namespace {
// The text is sent when the last copy of the returned QDebug is destroyed, which is at the end of
// the caller's statement, after the message was streamed in. Without noquote() a QString would
// appear in quotation marks.
QDebug stream(QtMsgType type, const QLoggingCategory& category) {
    QMessageLogger logger(nullptr, 0, nullptr);
    switch (type) {
    case QtDebugMsg:
        return logger.debug(category).noquote();
    case QtInfoMsg:
        return logger.info(category).noquote();
    case QtWarningMsg:
        return logger.warning(category).noquote();
    default:
        return logger.critical(category).noquote();
    }
}

void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
}
} // namespace

void Log::debug(const QString& message) const {
    if (category->isDebugEnabled()) stream(QtDebugMsg, *category) << message;
}
void Log::info(const QString& message) const {
    if (category->isInfoEnabled()) stream(QtInfoMsg, *category) << message;
}
void Log::warning(const QString& message) const {
    if (category->isWarningEnabled()) stream(QtWarningMsg, *category) << message;
}
void Log::error(const QString& message) const {
    if (category->isCriticalEnabled()) stream(QtCriticalMsg, *category) << message;
}

bool Log::printsShown() const {
    return category->isDebugEnabled();
}

void Log::print(const QString& line, bool flush) const {
    if (printsShown()) printLine(line, flush);
}

void Log::printUtf8(const QByteArray& line) const {
    if (printsShown()) printUtf8Line(line);
}

// Qt replaces the rules set by an earlier call and applies the new ones to existing categories
// too, so an empty string takes the verbose rules back.
void Log::setVerbose(bool verbose) {
    QLoggingCategory::setFilterRules(verbose ? QString::fromLatin1(verboseRules) : QString());
}

void printLine(const QString& line, bool flush) {
    writeOut((line + QLatin1Char('\n')).toUtf8());
    if (flush) flushOutput();
}

// When stdout is a pipe or a file, lines can stay in its buffer until this runs, the buffer fills
// or the process exits normally.
void flushOutput() {
    std::fflush(stdout);
}

void printUtf8Line(const QByteArray& line) {
    writeOut(line + '\n');
}
