// First-time setup's cost on the main thread. Prints:
// - the frame cost of the Track Apps demonstration over its whole story and of the Customize demonstration
//   over two rounds of its four examples: each frame is one 16 ms step of the animation clock (the
//   animations' updates) and a synchronous repaint of the demonstration (percentiles and the worst frame);
// - the process's CPU over 10 s of real time while the setup window rests on Welcome, a step without
//   animation, where only the permission poll runs every 5 s.
// Run it inside scripts/session: it needs a display.
#include "onboarding/OnboardingEnvironment.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "onboarding/howitworks/CustomizeTabContent.h"
#include "onboarding/howitworks/TrackAppsTabContent.h"
#include "ui/TimeScale.h"

#include <QAnimationDriver>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int frame = 16;

// Animation time moves one frame at a time, as fast as the frames are drawn.
class StepClock : public QAnimationDriver {
public:
    StepClock() { install(); }
    ~StepClock() override { uninstall(); }
    void step() {
        QCoreApplication::processEvents();
        now += frame;
        advance();
    }
    qint64 elapsed() const override { return now; }

protected:
    void stop() override {}

private:
    qint64 now = 0;
};

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p / 100 * double(values.size())));
    return values[at];
}

void measureFrames(const char* name, QWidget& demonstration, int durationMs) {
    StepClock clock;
    demonstration.resize(620, 340);
    demonstration.show();
    QCoreApplication::processEvents();
    std::vector<double> costs;
    for (int t = 0; t < durationMs; t += frame) {
        const auto start = std::chrono::steady_clock::now();
        clock.step();
        demonstration.repaint();
        costs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-10s frames %5zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", name, costs.size(),
                percentile(costs, 50), percentile(costs, 99), percentile(costs, 100));
    demonstration.hide();
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void measureRestingWindow() {
    OnboardingWindowControllerImpl setup(OnboardingEnvironment::system(), [] {});
    setup.window()->show();
    // Let the window come up and settle first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double cpuBefore = processSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(10000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processSeconds() - cpuBefore;
    std::printf("resting on Welcome: %.3f s CPU in %.2f s = %.3f %%\n", cpu, wall.elapsed() / 1000.0,
                100 * cpu / (wall.elapsed() / 1000.0));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TimeScale::setFactor(1);
    {
        TrackAppsTabContent trackApps;
        measureFrames("Track Apps", trackApps, 8500);
    }
    {
        CustomizeTabContent customize(false);
        measureFrames("Customize", customize, 2 * 4 * 3650);
    }
    measureRestingWindow();
    return 0;
}
