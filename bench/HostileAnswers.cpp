// Figures for answers a server may push at the program, each request made by the program's own request
// code against a server in a child process (so that only the client's memory is measured):
//  - a feature-flag answer of 1,000 and of 10,000 flags: the whole fetch, and the longest time the main
//    thread did not get back to its event loop (what the user feels as a frozen program);
//  - an endless chunked answer to every kind of request: the peak resident memory while the request runs,
//    how long it took to end and how it ended.
// Run: build/bench/bench_hostile_answers
#include "common/ResidentMemory.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/Updater.h"
#include "platform/common/UserDefaults.h"
#include "services/AnalyticsClient.h"
#include "services/DataDeletionService.h"
#include "services/FeedbackRateLimiter.h"
#include "services/FeedbackService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Response = LoopbackHttpServer::Response;

// Child: answers every request with one response until killed, after printing its address.
int serve(const QString& what) {
    LoopbackHttpServer server;
    const Response answer = what == QLatin1String("endless")
                                ? Response{200, {}, {}, {}, {}, 64 * 1024}
                                : Response::flagAnswer(what.section(QLatin1Char(':'), 1).toInt());
    server.setHandler([answer](const LoopbackHttpServer::Request&) { return answer; });
    std::printf("%s\n", qPrintable(server.url().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

struct Server {
    QProcess process;
    QString url;
    explicit Server(const QString& what) {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), what});
        process.waitForReadyRead(10000);
        url = QString::fromUtf8(process.readLine()).trimmed();
    }
    ~Server() {
        process.kill();
        process.waitForFinished();
    }
};

// Runs the event loop until done() holds; meanwhile samples the resident memory and the gaps between
// ticks of a 1 ms timer (how long the main thread was away from its loop).
struct Watch {
    double peakMiB = 0;
    qint64 longestStallMs = 0;
    qint64 elapsedMs = 0;
};
Watch runUntil(const std::function<bool()>& done) {
    Watch watch;
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        watch.longestStallMs = std::max(watch.longestStallMs, sinceTick.restart());
        watch.peakMiB = std::max(watch.peakMiB, residentMiB());
    });
    tick.start(1);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || elapsed.elapsed() > 120000) loop.quit();
    });
    poll.start(1);
    loop.exec();
    watch.elapsedMs = elapsed.elapsed();
    return watch;
}

AnalyticsClient::Limits quietLimits() {
    AnalyticsClient::Limits limits;
    limits.flushIntervalMs = 3600 * 1000;
    return limits;
}

void flagFigures() {
    std::printf("Feature-flag answer: whole fetch, and the longest the main thread was away from its loop\n");
    for (const int flags : {1000, 10000}) {
        Server server(QStringLiteral("flags:%1").arg(flags));
        std::vector<qint64> stalls;
        std::vector<qint64> totals;
        for (int run = 0; run < 5; ++run) {
            UserDefaults::remove(QStringLiteral("analytics/flags"));
            AnalyticsClient client(quietLimits());
            client.configure({"phc_bench", server.url, AnalyticsConfiguration::PersonProfileMode::always});
            bool done = false;
            client.reloadFlags([&] { done = true; });
            const Watch watch = runUntil([&] { return done; });
            stalls.push_back(watch.longestStallMs);
            totals.push_back(watch.elapsedMs);
        }
        std::sort(stalls.begin(), stalls.end());
        std::sort(totals.begin(), totals.end());
        std::printf("  %5d flags: main thread away at most %3lld ms (median of 5), whole fetch %3lld ms\n",
                    flags, static_cast<long long>(stalls[2]), static_cast<long long>(totals[2]));
    }
}

struct Kind {
    const char* name;
    // Starts the request; the flag turns true once it has ended, the text says how.
    std::function<void(const QString& url, bool& ended, QString& how)> start;
};

void endlessFigures() {
    FeedbackRateLimiter limiter;
    FeedbackService proxy({}, limiter, [] { return QString(); });
    std::unique_ptr<FeedbackService> feedback;
    std::unique_ptr<DataDeletionService> deletion;
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<Updater> updater;
    const FeedbackData message{"Ada", "ada@example.org", "The clock overlaps the timer", true, "anon_1"};
    const auto feedbackDone = [](bool& ended, QString& how) {
        return [&ended, &how](std::optional<FeedbackError> error) {
            how = error ? error->userMessage() : QStringLiteral("delivered");
            ended = true;
        };
    };
    const Kind kinds[] = {
        {"feedback",
         [&](const QString& url, bool& ended, QString& how) {
             feedback = std::make_unique<FeedbackService>(FeedbackServiceConfig{url, {}, {}, {}, {}, {}, {}},
                                                          limiter, [] { return QString(); });
             feedback->submitFeedback(message, feedbackDone(ended, how));
         }},
        {"feedback by mail",
         [&](const QString& url, bool& ended, QString& how) {
             feedback = std::make_unique<FeedbackService>(
                 FeedbackServiceConfig{
                     {}, url, "help@example.org", "noreply@example.org", "anon@example.org", "key", "secret"},
                 limiter, [] { return QString(); });
             feedback->submitFeedback(message, feedbackDone(ended, how));
         }},
        {"deletion",
         [&](const QString& url, bool& ended, QString& how) {
             deletion = std::make_unique<DataDeletionService>(url, [] { return QStringLiteral("anon_1"); });
             deletion->requestDataDeletion([&](const DataDeletionService::Result& result) {
                 how = result.error ? result.error->errorDescription() : QStringLiteral("accepted");
                 ended = true;
             });
         }},
        {"analytics batch",
         [&](const QString& url, bool& ended, QString& how) {
             AnalyticsClient::Limits limits = quietLimits();
             limits.quitWaitMs = 120000;
             analytics = std::make_unique<AnalyticsClient>(limits);
             analytics->configure({"phc_bench", url, AnalyticsConfiguration::PersonProfileMode::always});
             analytics->captureEvent(QStringLiteral("app_launch"), std::nullopt);
             // Sends the batch and returns once it has ended, either way.
             QTimer::singleShot(0, [&] {
                 analytics->flushBeforeQuit();
                 how = analytics->queuedRecords() == 0 ? QStringLiteral("delivered")
                                                       : QStringLiteral("kept for the next try");
                 ended = true;
             });
         }},
        {"flags",
         [&](const QString& url, bool& ended, QString& how) {
             analytics = std::make_unique<AnalyticsClient>(quietLimits());
             analytics->configure({"phc_bench", url, AnalyticsConfiguration::PersonProfileMode::always});
             analytics->reloadFlags([&] {
                 how = QStringLiteral("flags kept as they were");
                 ended = true;
             });
         }},
        {"update check",
         [&](const QString& url, bool& ended, QString& how) {
             UserDefaults::setValue(QStringLiteral("updates/feedURL"), url + QStringLiteral("/feed"));
             updater = std::make_unique<Updater>(QStringLiteral("1.0.0"));
             updater->checkForUpdates([&](const Updater::Result& result) {
                 how = result.message.isEmpty() ? QStringLiteral("found a release") : result.message;
                 ended = true;
             });
         }},
    };
    std::printf(
        "Endless chunked answer (64 KiB chunks, as fast as the client reads), the main thread busy for "
        "the first second:\n");
    std::printf("  resident memory before: %.0f MiB\n", residentMiB());
    for (const Kind& kind : kinds) {
        Server server(QStringLiteral("endless"));
        bool ended = false;
        QString how;
        kind.start(server.url, ended, how);
        // The main thread busy for a second right after the request went out, as at start-up: Qt goes on
        // reading in its own thread meanwhile.
        QCoreApplication::processEvents();
        QThread::msleep(1000);
        const Watch watch = runUntil([&] { return ended; });
        std::printf("  %-17s peak %5.1f MiB, ended %5lld ms after the busy second: %s\n", kind.name,
                    watch.peakMiB, static_cast<long long>(watch.elapsedMs),
                    ended ? qPrintable(how) : "still running");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--serve") return serve(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    flagFigures();
    endlessFigures();
    return 0;
}
