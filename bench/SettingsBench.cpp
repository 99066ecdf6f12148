// Cost of reading and saving the settings file as the program does it: every load decodes the whole
// file and writes it back; a pane that drags a slider saves at pointer rate.
#include "platform/x11/SystemPointerSize.h"
#include "settings/AppConfig.h"
#include "settings/SettingsCoder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <clocale>

namespace {

// A well-used installation: thirty monitored apps, custom colours, shortcuts and placement.
Settings realisticSettings() {
    Settings s;
    QList<WatchedApp> apps;
    // Identifiers run from org.example.Application0 to org.example.Application29, so no two
    // entries are alike.
    for (int i = 0; i < 30; ++i)
        apps.append({{},
                     {},
                     QStringLiteral("org.example.Application%1").arg(i),
                     QStringLiteral("Application %1").arg(i)});
    s.cursorAppList = apps;
    s.clockColor = CodableColor{0.9, 0.3, 0.2, 1};
    s.cursorAdditionShowClock = true;
    s.clockFormatEnum = QStringLiteral("timeDateMedium");
    s.cursorAppsPlacementAngle = 135;
    s.cursorAppIconSizeOverride = 0.8;
    s.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
    s.privacyConsentDate = QStringLiteral("2026-11-30T10:00:00Z");
    return s;
}

struct Fixture {
    Fixture()
        : config(SystemPointerSize::create()) {
        // Set after config has been constructed but before the first write below.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        qputenv("XCURSOR_SIZE", "32");
        config.settings = realisticSettings();
        // Puts a full file in place before timing starts, so the first timed load already has the
        // thirty apps to decode.
        config.writeSettings();
    }
    // Declared before config, so it is constructed first and destroyed last: the folder outlasts
    // the config that uses it.
    QTemporaryDir dir;
    AppConfig config;
};

void BM_loadSettings(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.config.loadSettings());
}
BENCHMARK(BM_loadSettings)->Unit(benchmark::kMicrosecond);

void BM_saveSettings(benchmark::State& state) {
    Fixture fixture;
    // Grows across iterations as 0.5, 1.0, 1.5, so each save carries a value different from the
    // one before it.
    double spacing = 0;
    for (auto _ : state)
        fixture.config.saveSettings([&](Settings& s) { s.cursorAppsIconSpacing = spacing += 0.5; });
}
BENCHMARK(BM_saveSettings)->Unit(benchmark::kMicrosecond);

void BM_encodeOnly(benchmark::State& state) {
    const Settings settings = realisticSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsCoder::toXml(settings));
}
BENCHMARK(BM_encodeOnly)->Unit(benchmark::kMicrosecond);

void BM_decodeOnly(benchmark::State& state) {
    // Encoded once, outside the timed loop, from the same settings that the fixture writes, which
    // keeps this figure comparable with the full load.
    const QByteArray xml = SettingsCoder::toXml(realisticSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsCoder::fromXml(xml));
}
BENCHMARK(BM_decodeOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Must follow the QCoreApplication constructor, which on Unix adopts the user's locale; with a
    // decimal-comma locale, C number formatting would turn 0.9 into 0,9.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
