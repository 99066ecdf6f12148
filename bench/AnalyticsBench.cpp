// Cost of recording one usage event: held back in memory before the privacy choice, and queued as a
// record for the analytics service once the user agreed (nothing is sent while measuring).
#include "platform/x11/SystemPointerSize.h"
#include "services/AnalyticsClient.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Reports the pointer size as missing on each read, so AppConfig gets an answer here that doesn't
// depend on the desktop the benchmark runs on.
class NoPointerSize : public SystemPointerSize {
public:
    PointerSizeReading read() override { return {PointerSizeReading::Kind::missing}; }
};

const QVariantMap actionProperties{{"action_is_hotkey", true},
                                   {"action_is_dismissal", false},
                                   {"dismiss_type_mouse_distance", false},
                                   {"dismiss_type_mouse_click", false}};

void BM_CaptureWhileHeldBack(benchmark::State& state) {
    AppConfig config(std::make_unique<NoPointerSize>());
    // With no consent date the privacy choice is still open, which selects the held-back path that
    // this benchmark times.
    config.settings.privacyConsentDate.reset();
    QMAnalytics analytics(std::make_unique<AnalyticsClient>(), config);
    analytics.setUp();
    for (auto _ : state) {
        analytics.capture("action_center_cursor", actionProperties);
        // The library picks the iteration count, so the buffer could grow without limit. Emptying
        // it beyond 100000 events bounds the memory, and the paused timer keeps that cost out of
        // the result.
        if (analytics.eventBuffer().size() > 100000) {
            state.PauseTiming();
            analytics.discardBuffer();
            analytics.setUp();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CaptureWhileHeldBack);

void BM_CaptureIntoTheSendQueue(benchmark::State& state) {
    AnalyticsClient::Limits limits;
    // 1 << 30 is 1073741824, as milliseconds about 12 days, so neither a full batch nor the flush
    // interval is reached during a run.
    limits.batchSize = 1 << 30;
    limits.flushIntervalMs = 1 << 30;
    AnalyticsClient client(limits);
    client.configure({"phc_bench", "http://127.0.0.1:9", AnalyticsConfiguration::PersonProfileMode::always});
    client.registerSuperProperties(
        {{"os_version", "Debian GNU/Linux 12 (bookworm)"}, {"cpu_architecture", "x86_64"}});
    client.identifyUser("anon_00000000-0000-0000-0000-000000000000", std::nullopt);
    for (auto _ : state)
        client.captureEvent("action_center_cursor", actionProperties);
}
BENCHMARK(BM_CaptureIntoTheSendQueue);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Set before the application object and any AppConfig exist, so that settings paths looked up
    // later lead into the temporary directory.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
