// What a pointer event costs in instructions, a figure that does not move with the machine's load:
// Quillmere and bench_pointer_reference each run under callgrind, and after a warm-up the instructions
// executed over a sweep of motions, one at a time and each once the previous move is reported, are
// divided by the moves. When the X server runs under callgrind too (scripts/session with
// QUILLMERE_SESSION_XSERVER_WRAPPER="valgrind --tool=callgrind --callgrind-out-file=FILE"), its
// instructions over the same sweep are counted as well. With --profiles DIR each sweep's profile is kept
// there for callgrind_annotate. As in bench_follow_ratio, REFERENCE may be another pointer follower's
// command line, with --peer-title naming its window. The X server's count depends on the clock's shape;
// --clock dateShort (any clock format) keeps it the same across programs measured minutes apart. Run
// inside scripts/session:
//   bench_pointer_instructions [--events N] [--profiles DIR] [--peer-title TITLE] [--clock FORMAT]
//                              PROGRAM REFERENCE [PROGRAM...]
#include "BenchSession.h"
#include "PointerFollow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int defaultEvents = 400;
constexpr int warmupInjections = 100;
// Valgrind starts a Qt program slowly.
constexpr auto startWait = 120s;
const char* const outOption = "--callgrind-out-file=";

struct Options {
    int events = defaultEvents;
    QString profiles;
    QString peerTitle = QString::fromLatin1(referenceTitle);
    QStringList programs;
};

// A process under callgrind and the file its profiles are dumped beside.
struct Profiled {
    pid_t pid;
    QString outFile;
};

std::optional<Profiled> profiled(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& arg : file.readAll().split('\0'))
        if (arg.startsWith(outOption))
            return Profiled{pid, QString::fromLocal8Bit(arg.mid(int(strlen(outOption))))};
    return std::nullopt;
}

bool control(const Profiled& target, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("callgrind_control", args + QStringList{QString::number(target.pid)});
    return process.waitForFinished(60000) && process.exitCode() == 0 && process.readAll().contains("OK");
}

QStringList dumps(const Profiled& target) {
    const QFileInfo out(target.outFile);
    return QDir(out.absolutePath())
        .entryList({out.fileName() + ".*"}, QDir::Files, QDir::Time)
        .replaceInStrings(QRegularExpression("^"), out.absolutePath() + '/');
}

// The "summary:" line of a profile holds its instruction count.
std::optional<double> instructions(const QString& profile) {
    QFile file(profile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ')[0].toDouble();
    }
    return std::nullopt;
}

// Dumps what was counted since the last zeroing; the newest file beside outFile holds it.
std::optional<double> dumpInstructions(const Profiled& target, const QString& keepAs) {
    const QStringList before = dumps(target);
    if (!control(target, {"--dump"})) return std::nullopt;
    QStringList after;
    for (int tries = 0; tries < 100 && after.size() <= before.size(); ++tries) {
        QThread::msleep(50);
        after = dumps(target);
    }
    if (after.size() <= before.size()) return std::nullopt;
    const QString newest = after.first();
    if (!keepAs.isEmpty()) {
        QFile::remove(keepAs);
        QFile::copy(newest, keepAs);
    }
    return instructions(newest);
}

// A script that starts the command under callgrind, with the instrumentation off until the window is up.
QString wrapped(const QString& command, const QTemporaryDir& dir) {
    const QString script = dir.filePath("under-callgrind.sh");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty()) return {};
    words[0] = QFileInfo(words[0]).absoluteFilePath();
    file.write(QStringLiteral("#!/bin/sh\nexec valgrind --tool=callgrind --instr-atstart=no %1%2 '%3'\n")
                   .arg(outOption, dir.filePath("callgrind.out"), words.join("' '"))
                   .toLocal8Bit());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

struct Sweep {
    long moves = 0;
    std::optional<double> program, server;
};

Sweep measure(Display* dpy, const QString& name, const QString& program, const QString& peerTitle,
              const Options& options) {
    QTemporaryDir dir;
    QProcess process;
    Sweep sweep;
    const auto window = startFollower(dpy, process, wrapped(program, dir), peerTitle, dir, startWait);
    if (!window) return sweep;
    const auto target = profiled(pid_t(process.processId()));
    const auto server = profiled(serverProcess(dpy).value_or(0));
    FollowWatch watch = watchWindow(dpy, *window);
    if (target && control(*target, {"--instr=on"})) {
        measureFollow(watch, warmupInjections);
        control(*target, {"--zero"});
        if (server) control(*server, {"--zero"});
        const long before = watch.moves;
        measureFollow(watch, options.events);
        sweep.moves = watch.moves - before;
        const auto keep = [&](const char* who) {
            return options.profiles.isEmpty()
                       ? QString()
                       : QDir(options.profiles).filePath(name + '-' + who + ".callgrind");
        };
        sweep.program = dumpInstructions(*target, keep("program"));
        if (server) sweep.server = dumpInstructions(*server, keep("xserver"));
    } else {
        std::fprintf(stderr, "%s does not run under callgrind\n", qPrintable(name));
    }
    stopProgram(process);
    return sweep;
}

void print(const QString& name, const Sweep& sweep, const Sweep* reference) {
    const auto perMove = [&](const std::optional<double>& count) {
        return count && sweep.moves > 0 ? *count / double(sweep.moves) : -1.0;
    };
    std::printf("%-12s moves=%ld instructions_per_event program=%.0f xserver=%.0f", qPrintable(name),
                sweep.moves, perMove(sweep.program), perMove(sweep.server));
    if (reference && reference->moves > 0 && reference->program) {
        std::printf(" ratio program=%.2f",
                    perMove(sweep.program) * double(reference->moves) / *reference->program);
        if (sweep.server && reference->server)
            std::printf(" xserver=%.2f",
                        perMove(sweep.server) * double(reference->moves) / *reference->server);
    }
    std::printf("\n");
    std::fflush(stdout);
}

std::optional<Options> parse(QStringList args) {
    Options options;
    while (args.size() >= 2 && args[0].startsWith("--")) {
        if (args[0] == "--events")
            options.events = args[1].toInt();
        else if (args[0] == "--profiles")
            options.profiles = QFileInfo(args[1]).absoluteFilePath();
        else if (args[0] == "--peer-title")
            options.peerTitle = args[1];
        else if (args[0] == "--clock")
            showClockAs(args[1]);
        else
            return std::nullopt;
        args = args.mid(2);
    }
    if (args.size() < 2 || options.events < 1 || options.peerTitle.isEmpty()) return std::nullopt;
    options.programs = args;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto options = parse(app.arguments().mid(1));
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s [--events N] [--profiles DIR] [--peer-title TITLE] [--clock FORMAT] PROGRAM "
                     "REFERENCE [PROGRAM...]\n",
                     argv[0]);
        return 2;
    }
    const DisplayConnection connection = openDisplay();
    if (!connection) return 2;
    const QStringList& programs = options->programs;
    const Sweep reference = measure(connection.get(), "reference", programs[1], options->peerTitle, *options);
    // Asked once a program has run: a compositing manager beside a slow X server may still be starting.
    std::printf("compositor=%s events=%d\n", composited(connection.get()) ? "on" : "off", options->events);
    print("reference", reference, nullptr);
    for (qsizetype i = 0; i < programs.size(); ++i) {
        if (i == 1) continue;
        const QString name = i == 0 ? QStringLiteral("quillmere") : QStringLiteral("quillmere%1").arg(i);
        print(name, measure(connection.get(), name, programs[i], QString(), *options), &reference);
    }
    return reference.program ? 0 : 1;
}
