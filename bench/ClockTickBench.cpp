// Cost of one tick of the items beside the pointer, as the program pays it on its main thread: the clock
// text formatted, the view model updated, the content laid out and drawn, and the picture handed to the
// overlay window, which uploads it to the X server. The X server's own work is not counted. Under a
// display (scripts/session) the upload is included; without one the window has no surface and the
// figure stops at the finished picture. The label says which, and whether a compositor blends the window.
//
// clockTick: a clock that shows seconds, one new second per iteration, with nothing else shown or with
// three linear timers whose bars stay as they were.
// timerUpdate: the linear timers' remaining times move on, as at every update of the timer list, with
// the clock showing seconds that do not change.
#include "overlay/CursorAppsHostingController.h"
#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "platform/x11/Compositor.h"
#include "settings/ClockFormatting.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTime>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

TimerEntries threeTimers(double elapsed) {
    return {{"tea", 0, QString("Tea"), 300, 170 - elapsed, TimerState::running, true},
            {"oven", 0, std::nullopt, 1200, 240 - elapsed, TimerState::running, false},
            {"call", 0, std::nullopt, 600, 30 - elapsed, TimerState::running, false}};
}

// The overlay as the program builds it, shown beside a pointer in the middle of the screen.
struct Overlay {
    ViewModel& model = ViewModel::shared();
    CursorAppsWindow window;
    CursorAppsVC controller{model, window};
    CursorAppsHostingController host{model, controller, window};

    explicit Overlay(bool withTimers) {
        model.setActiveTimers(withTimers ? threeTimers(0) : TimerEntries{});
        model.update([&](OverlayState& state) {
            state.clockFormat = ClockFormat::timeMedium;
            state.clockString = QStringLiteral("10:41:59");
            state.timerEnabled = withTimers;
            state.timerVisualization = TimerVisualizationType::linear;
            state.outlineStyle = OutlineStyle::solid;
            state.outlineThickness = OutlineThickness::medium;
        });
        host.viewWillAppear();
        settle();
    }
    void settle() {
        QCoreApplication::sendPostedEvents();
        controller.place(QPoint(700, 450));
        QCoreApplication::sendPostedEvents();
    }
};

std::string where(const Overlay& overlay) {
    if (!overlay.window.isVisible()) return "no upload";
    return Compositor::instance().isActive() ? "upload, compositor" : "upload, shaped window";
}

// One hour of seconds, so every tick changes the last digit and some change more.
const QStringList& seconds() {
    static const QStringList list = [] {
        QStringList texts;
        for (int i = 0; i < 3600; ++i)
            texts.append(QTime(10, 42, 0).addSecs(i).toString(QStringLiteral("HH:mm:ss")));
        return texts;
    }();
    return list;
}

void clockTick(benchmark::State& state) {
    Overlay overlay(state.range(0) != 0);
    const QStringList& texts = seconds();
    qsizetype tick = 0;
    for (auto _ : state) {
        // The formatting the clock timer does; the text shown comes from the list so that it changes.
        benchmark::DoNotOptimize(formattedNow(ClockFormat::timeMedium));
        const QString& text = texts[tick++ % texts.size()];
        overlay.model.update([&](OverlayState& s) { s.clockString = text; });
        QCoreApplication::sendPostedEvents();
    }
    state.SetLabel((state.range(0) ? "linear timers, " : "clock alone, ") + where(overlay));
}

void timerUpdate(benchmark::State& state) {
    Overlay overlay(true);
    int step = 0;
    for (auto _ : state) {
        overlay.model.setActiveTimers(threeTimers(0.01 * (++step % 100)));
        QCoreApplication::sendPostedEvents();
    }
    state.SetLabel("linear timers, " + where(overlay));
}

BENCHMARK(clockTick)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(timerUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the overlay reads or writes stays in a private folder.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
