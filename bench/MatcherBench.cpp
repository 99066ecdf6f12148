// Cost of deciding which monitored application a notification belongs to, the way the program runs it
// for every notification: all "DEBUG:" lines included (sent to /dev/null here).
#include "app/AXManager.h"
#include "app/NotificationWatch.h"
#include "app/PointerItems.h"
#include "app/StatusItem.h"
#include "overlay/ViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

QList<WatchedApp> manyApps(int count) {
    QList<WatchedApp> apps;
    for (int i = 0; i < count; ++i)
        apps.append(
            {{}, {}, QStringLiteral("org.example.App%1").arg(i), QStringLiteral("Application %1").arg(i)});
    return apps;
}

// The part of the program that matches notifications, and the items it gives icons to.
struct Matching {
    StatusItem statusItem;
    PointerItems items{AppConfig::shared(), ViewModel::shared(), QMAnalytics::shared(),
                       NotificationCenter::defaultCenter(), statusItem};
    NotificationWatch watch{items, AXManager::shared(), AppConfig::shared()};
};

// No application matches, so every step walks the whole list: the worst case.
void BM_unmatchedNotification(benchmark::State& state) {
    Matching matching;
    AppConfig::shared().settings.cursorAppList = manyApps(int(state.range(0)));
    for (auto _ : state)
        matching.watch.appNotificationObserved(QStringLiteral("Calendar, Standup in 5 minutes, Room 4"),
                                               {QStringLiteral("Calendar"), std::nullopt});
}
BENCHMARK(BM_unmatchedNotification)->Arg(200)->Unit(benchmark::kMicrosecond);

// The last application of the list matches, by the partial step, and is already shown.
void BM_lateMatchAlreadyShown(benchmark::State& state) {
    Matching matching;
    QList<WatchedApp> apps = manyApps(int(state.range(0)) - 1);
    apps.append({{}, {}, QStringLiteral("org.example.Chat"), QStringLiteral("Chat")});
    AppConfig::shared().settings.cursorAppList = apps;
    // Listed while the items are hidden, as in the manual mode.
    AppConfig::shared().settings.cursorAppListIsAutomatic = false;
    matching.items.activateWatchedApp(apps.last());
    for (auto _ : state)
        matching.watch.appNotificationObserved(QStringLiteral("Chat, Lunch?, At noon"),
                                               {QStringLiteral("Chat"), std::nullopt});
}
BENCHMARK(BM_lateMatchAlreadyShown)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    // The benchmark's own table goes to standard error; the program's diagnostics go nowhere.
    benchmark::Initialize(&argc, argv);
    const int table = dup(fileno(stdout));
    std::freopen("/dev/null", "w", stdout);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    close(table);
    return 0;
}
