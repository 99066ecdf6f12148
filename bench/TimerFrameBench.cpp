// Cost of one overlay frame with three timers beside the pointer: laying out and drawing the content as
// the overlay does on every timer update, and drawing alone as it does for each frame of a pulse.
#include "overlay/HoverView.h"

#include <benchmark/benchmark.h>

namespace {

// elapsed (under a few seconds) moves every timer on without changing its urgency.
TimerEntries threeTimers(double elapsed = 0) {
    return {{"tea", 0, QString("Tea"), 300, 170 - elapsed, TimerState::running, true},
            {"oven", 0, std::nullopt, 1200, 240 - elapsed, TimerState::running, false},
            {"call", 0, std::nullopt, 600, 30 - elapsed, TimerState::running, false}};
}

OverlayState stateFor(TimerVisualizationType visualization) {
    OverlayState state;
    state.clockFormat = ClockFormat::timeMedium;
    state.clockString = QStringLiteral("10:42:17");
    state.timerEnabled = true;
    state.timerVisualization = visualization;
    state.outlineStyle = OutlineStyle::solid;
    state.outlineThickness = OutlineThickness::medium;
    state.radialTimerCenterInContent = QPointF(30, 60);
    return state;
}

const TimerVisualizationType kinds[] = {TimerVisualizationType::text, TimerVisualizationType::linear,
                                        TimerVisualizationType::radial};

void labelFor(benchmark::State& state) {
    state.SetLabel(rawValue(kinds[state.range(0)]).toStdString());
}

// What a new timer list costs: layout and drawing. Every list differs from the one before, as the
// timers' remaining times do, so nothing of the timers' pictures can be reused.
void layoutAndRender(benchmark::State& state) {
    HoverView view;
    const OverlayState overlay = stateFor(kinds[state.range(0)]);
    double seconds = 0;
    int frame = 0;
    for (auto _ : state) {
        const HoverView::Layout laid = view.layout(overlay, threeTimers(0.01 * (++frame % 100)));
        benchmark::DoNotOptimize(view.render(laid, 1, seconds += 1.0 / 30));
    }
    labelFor(state);
}

// What a frame of a pulse costs: the layout is kept, only the drawing is done again.
void pulseFrame(benchmark::State& state) {
    HoverView view;
    const HoverView::Layout laid = view.layout(stateFor(kinds[state.range(0)]), threeTimers());
    double seconds = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(view.render(laid, 1, seconds += 1.0 / 30));
    labelFor(state);
}

BENCHMARK(layoutAndRender)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(pulseFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
