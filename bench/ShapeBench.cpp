// The window shape the overlay takes without a compositor: how many rectangles it is sent in, how many
// the banded region of the same pixels holds (the form a QRegion and the X server keep), and the time to
// work either out, for the clock alone, a clock with seconds, and the clock with three timers.
#include "overlay/HoverView.h"
#include "platform/common/ShapeRectangles.h"

#include <QBitmap>
#include <QRegion>
#include <benchmark/benchmark.h>

namespace {

struct Content {
    const char* label;
    ClockFormat format;
    const char* clock;
    bool timers;
};

const Content contents[] = {{"clock", ClockFormat::timeShort, "10:42", false},
                            {"clock with seconds", ClockFormat::timeMedium, "10:42:17", false},
                            {"clock and three timers", ClockFormat::timeShort, "10:42", true}};

TimerEntries threeTimers() {
    return {{"tea", 0, QString("Tea"), 300, 170, TimerState::running, true},
            {"oven", 0, std::nullopt, 1200, 240, TimerState::running, false},
            {"call", 0, std::nullopt, 600, 30, TimerState::running, false}};
}

QImage picture(const Content& content) {
    OverlayState state;
    state.clockFormat = content.format;
    state.clockString = QString::fromLatin1(content.clock);
    state.timerEnabled = content.timers;
    HoverView view;
    const HoverView::Layout laid = view.layout(state, content.timers ? threeTimers() : TimerEntries());
    return view.render(laid, 1, 0);
}

void shape(benchmark::State& state) {
    const Content& content = contents[state.range(0)];
    const QImage image = picture(content);
    std::size_t rectangles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rectangles = shapeRectangles(image).size());
    const QRegion banded(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
    state.counters["rectangles"] = double(rectangles);
    state.counters["banded"] = double(banded.rectCount());
    state.SetLabel(content.label);
}

// The same pixels as a region made from the picture's alpha mask, as the window was shaped before.
void bandedRegion(benchmark::State& state) {
    const Content& content = contents[state.range(0)];
    const QImage image = picture(content);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither))));
    state.SetLabel(content.label);
}

BENCHMARK(shape)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(bandedRegion)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
