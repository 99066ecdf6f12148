// The drag preview's demonstration, as the Design pane's Transparency tab shows it: the sample pointer's
// loop of moves and pauses with the items fading, at the normal pointer size, with a clock in the container.
// Runs one whole loop (11.3 s) in real time and times every turn of the event loop that has work: the
// demonstration's step, the container's drawing and the repaint of the card. Prints how many frames it drew
// and the main thread's time per frame, by the wall clock and as its own processor time. Run it inside
// scripts/session (or with QT_QPA_PLATFORM=offscreen).
#include "platform/x11/SystemPointerSize.h"
#include "ui/InteractiveDragPreview.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// The desktop's pointer at its normal size.
class NormalPointer : public SystemPointerSize {
public:
    PointerSizeReading read() override { return {PointerSizeReading::Kind::size, 1.0}; }
};

// Counts the preview's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The main thread's own processor time, which a busy machine's scheduling does not inflate.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TimeScale::setFactor(1);
    NormalPointer pointer;
    InteractiveDragPreview preview(pointer);
    InteractiveDragPreview::Sample sample;
    sample.showClock = true;
    sample.clockText = QStringLiteral("12:34");
    sample.clockColor = QColor(220, 30, 30);
    sample.defaultOpacity = 1;
    sample.movingOpacity = 0.2;
    preview.setSample(sample);
    preview.setPlacementOffset({0, 40});
    preview.resize(528, preview.height());
    preview.show();
    PaintCounter counter;
    preview.installEventFilter(&counter);
    for (int i = 0; i < 20; ++i)
        app.processEvents();

    preview.setAnimateOpacity(true);
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    QElapsedTimer loop;
    loop.start();
    const qint64 loopMs = 11300 + 1500;
    while (loop.elapsed() < loopMs) {
        const int before = counter.paints;
        QElapsedTimer turn;
        turn.start();
        const double cpuStart = threadCpuMs();
        app.processEvents(QEventLoop::AllEvents);
        const double ms = turn.nsecsElapsed() / 1e6;
        if (counter.paints > before) {
            frames.push_back(ms);
            cpuFrames.push_back(threadCpuMs() - cpuStart);
        }
        QThread::usleep(500);
    }
    std::printf("demonstration: %zu frames in %.1f s (%s)\n", frames.size(), loop.elapsed() / 1000.0,
                qPrintable(QGuiApplication::platformName()));
    std::printf(
        "main thread per frame, wall clock: p50 %.3f ms, p99 %.3f ms, max %.3f ms (target p99 < 8 ms)\n",
        percentile(frames, 0.5), percentile(frames, 0.99), percentile(frames, 1.0));
    std::printf("main thread per frame, its processor time: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(cpuFrames, 0.5), percentile(cpuFrames, 0.99), percentile(cpuFrames, 1.0));
    if (qEnvironmentVariableIsSet("BENCH_LIST"))
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] > 4) std::printf("frame %zu: %.3f ms\n", i, frames[i]);
    return 0;
}
