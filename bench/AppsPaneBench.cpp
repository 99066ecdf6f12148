// The Apps pane with 500 installed applications: making the pane and painting it the first time, and
// one character typed into its search until the list is painted again. Runs on the offscreen platform.
#include "platform/common/InstalledApplications.h"
#include "prefs/apps/PrefsAppsView.h"
#include "settings/AppConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int appCount = 500;

// Private XDG folders with the applications, each with an icon of its own, and a settings file that
// monitors every tenth of them.
bool installApps(const QTemporaryDir& dir) {
    const QString applications = dir.filePath("sysdata/applications");
    if (!QDir().mkpath(applications) || !QDir().mkpath(dir.filePath("icons")) ||
        !QDir().mkpath(dir.filePath("config")))
        return false;
    const char* const words[] = {"Mail", "Chat", "Editor", "Notes", "Photos", "Music", "Terminal", "Maps"};
    for (int i = 0; i < appCount; ++i) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 359 / appCount, 200, 230));
        const QString icon = dir.filePath(QStringLiteral("icons/%1.png").arg(i));
        QFile entry(applications + QStringLiteral("/org.example.App%1.desktop").arg(i));
        if (!image.save(icon) || !entry.open(QIODevice::WriteOnly)) return false;
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1 %2\nIcon=%3\n")
                        .arg(QLatin1String(words[i % 8]))
                        .arg(i)
                        .arg(icon)
                        .toUtf8());
    }
    for (const char* name : {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"})
        qputenv(name, dir.filePath(QString(name) == "XDG_DATA_DIRS" ? "sysdata" : "config").toUtf8());
    AppConfig::shared().saveSettings([](Settings& settings) {
        QList<WatchedApp> watched;
        for (int i = 0; i < appCount; i += 10)
            watched.append({{}, {}, QStringLiteral("org.example.App%1").arg(i), QStringLiteral("x")});
        settings.cursorAppList = watched;
    });
    return true;
}

void paintOnce(PrefsAppsView& pane) {
    benchmark::DoNotOptimize(pane.grab());
}

// A new settings window's pane, painted once; cold reads the application folders first.
void paneBuiltAndPainted(benchmark::State& state, bool cold) {
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            InstalledApplications::shared().setFolders({});
            state.ResumeTiming();
        }
        PrefsAppsView pane;
        pane.resize(PrefsAppsView::minimumPaneSize);
        pane.show();
        paintOnce(pane);
        state.PauseTiming();
        pane.hide();
        state.ResumeTiming();
    }
}

void BM_AppsPaneBuiltAndFirstPainted(benchmark::State& state) {
    paneBuiltAndPainted(state, false);
}
BENCHMARK(BM_AppsPaneBuiltAndFirstPainted)->Unit(benchmark::kMillisecond);

void BM_AppsPaneBuiltAndFirstPaintedReadingTheFolders(benchmark::State& state) {
    paneBuiltAndPainted(state, true);
}
BENCHMARK(BM_AppsPaneBuiltAndFirstPaintedReadingTheFolders)->Unit(benchmark::kMillisecond);

void press(QLineEdit* field, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &down);
    QApplication::sendEvent(field, &up);
}

// Alternately types "e" (most names hold one) and erases it, each until the pane is painted again.
void BM_AppsPaneSearchKeystroke(benchmark::State& state) {
    PrefsAppsView pane;
    pane.resize(PrefsAppsView::minimumPaneSize);
    pane.show();
    paintOnce(pane);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            press(pane.searchField(), Qt::Key_Backspace, {});
        else
            press(pane.searchField(), Qt::Key_E, QStringLiteral("e"));
        typed = !typed;
        paintOnce(pane);
    }
}
BENCHMARK(BM_AppsPaneSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !installApps(dir)) {
        std::fprintf(stderr, "cannot install the applications in a temporary directory\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
