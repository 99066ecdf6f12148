// The locate-pointer spotlight on the X server, as a person sees it: a busy desktop under it, the spotlight
// opened over the screen under the pointer. Prints the main thread's time for a pointer move (lens crop,
// blur of the smaller copy, repaint and the flush to the server) and for a frame of the pulse (the
// repaint of lens and rings), as medians and percentiles, and what the parts cost alone: the grab of the
// screen, the making of the smaller copy and the blur of it. With --hold N the spotlight stays open N
// seconds afterwards, pulsing, for a screenshot. Run it inside scripts/session: it needs a display.
#include "overlay/QMWindow.h"
#include "overlay/QMWindowController.h"
#include "overlay/ViewController.h"
#include "overlay/ZoomBlur.h"
#include "platform/common/ScreenCapture.h"
#include "platform/common/Screens.h"
#include "platform/x11/Pointer.h"
#include "settings/AppConfig.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main thread's own processor time: on a machine shared with other work, the wall-clock figures
// include waiting for a core.
double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

void percentiles(const char* kind, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double p) {
        return ms[std::min(ms.size() - 1, std::size_t(std::ceil(p / 100 * double(ms.size()))) - 1)];
    };
    std::printf("  %s: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n", kind, at(50), at(90), at(99),
                at(100));
}

struct Timings {
    std::vector<double> wall;
    std::vector<double> processor;
    void time(const std::function<void()>& step) {
        const double startProcessor = threadMs();
        const auto start = Clock::now();
        step();
        wall.push_back(msSince(start));
        processor.push_back(threadMs() - startProcessor);
    }
    void report(const char* what) const {
        std::printf("%s (%zu, main thread)\n", what, wall.size());
        percentiles("wall clock", wall);
        percentiles("processor time", processor);
    }
};

double meanOf(int n, const std::function<void()>& call) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        call();
    return msSince(start) / n;
}

void waitExposed(QWidget& widget) {
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Something like a desktop full of windows: coloured panels with lines of text.
class BusyDesktop : public QWidget {
public:
    BusyDesktop()
        : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(40, 60, 90));
        const QColor panels[] = {QColor(240, 240, 235), QColor(250, 210, 120), QColor(120, 200, 160),
                                 QColor(230, 120, 110)};
        for (int i = 0; i < 12; ++i) {
            const QRect panel(40 + (i % 4) * 350, 40 + (i / 4) * 280, 320, 250);
            painter.fillRect(panel, panels[i % 4]);
            painter.setPen(Qt::black);
            for (int line = 0; line < 12; ++line)
                painter.drawText(panel.adjusted(10, 10 + line * 19, -10, 0), Qt::AlignLeft | Qt::AlignTop,
                                 QStringLiteral("Line %1 of panel %2: the quick brown fox").arg(line).arg(i));
        }
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QDir(root.path()).filePath(QString::fromLatin1(name)).toUtf8());
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "run inside scripts/session: the spotlight needs the X server\n");
        return 2;
    }
    const QStringList arguments = app.arguments();
    const qsizetype holdAt = arguments.indexOf(QStringLiteral("--hold"));
    const int holdSeconds = holdAt >= 0 && holdAt + 1 < arguments.size() ? arguments[holdAt + 1].toInt() : 0;

    const ScreenInfo screen = Screens::all().first();
    BusyDesktop desktop;
    desktop.setGeometry(screen.frame);
    desktop.show();
    waitExposed(desktop);
    const QPoint centre = screen.frame.center();
    Pointer::warp(centre);

    std::printf("screen %dx%d\n", screen.frame.width(), screen.frame.height());
    std::printf("grab of the screen (once per opening): %.2f ms\n",
                meanOf(10, [&] { ScreenCapture::grab(screen); }));
    const QImage snapshot = ScreenCapture::grab(screen);
    ZoomBlur blur;
    std::printf("smaller copy made (once per opening): %.2f ms\n",
                meanOf(10, [&] { blur.setSource(snapshot); }));
    std::printf("  %dx%d, 1/%d of the screen across\n", blur.source().width(), blur.source().height(),
                blur.factor());
    int turn = 0;
    for (const double amount : {5.0, 20.0, 50.0})
        std::printf("blur of the smaller copy, amount %.0f: %.2f ms\n", amount, meanOf(50, [&] {
                        blur.render(QPointF(centre.x() + (++turn % 50), centre.y()), amount);
                    }));

    QMWindowController controller;
    // The moves go far from where it opened; the bench moves it, not a person, so nothing closes it.
    AppConfig::shared().settings.dismissWithMouseMove = false;
    QElapsedTimer opening;
    opening.start();
    controller.showWindow();
    QMWindow& window = *controller.window();
    waitExposed(window);
    std::printf("opening (grab, copy, blur, first paint on screen): %.2f ms\n", double(opening.elapsed()));
    ViewController& view = *controller.qmViewController;

    // Pointer moves as the window receives them, 200 points round the screen's centre.
    const int moves = 600;
    Timings move;
    for (int i = 0; i < moves; ++i) {
        const double angle = 2 * std::numbers::pi * i / 120;
        const QPointF to = QPointF(centre) + QPointF(200 * std::cos(angle), 200 * std::sin(angle));
        QMouseEvent event(QEvent::MouseMove, window.mapFromGlobal(to), to, Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        move.time([&] {
            QApplication::sendEvent(&window, &event);
            QCoreApplication::processEvents();
        });
    }
    move.report("pointer move: lens crop, blur of the smaller copy, repaint");

    // The same moves made on the X server, so they reach the window as a person's do, one every 8 ms as
    // from a 125 Hz mouse: from the warp until the window has repainted and sent its picture.
    PaintCounter painted(view);
    Timings served;
    int missed = 0;
    const auto paced = Clock::now();
    for (int i = 0; i < moves; ++i) {
        const double angle = 2 * std::numbers::pi * i / 120;
        const QPoint to = centre + QPoint(int(200 * std::cos(angle)), int(200 * std::sin(angle)));
        while (Clock::now() < paced + i * std::chrono::milliseconds(8))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        served.time([&] {
            const int before = painted.count;
            Pointer::warp(to);
            QElapsedTimer waited;
            waited.start();
            while (painted.count == before && waited.elapsed() < 200)
                QCoreApplication::processEvents();
            missed += painted.count == before;
        });
    }
    served.report("pointer moved on the X server every 8 ms, until the window has repainted (warp included)");
    std::printf("  moves that brought no repaint within 200 ms: %d\n", missed);
    std::printf("  of which moveSpotlight alone (crop and blur): %.2f ms mean\n",
                meanOf(100, [&] { view.moveSpotlight(QPointF(centre) + QPointF(++turn % 100, 0)); }));
    std::printf("  of which the whole window repainted and sent to the server: %.2f ms mean\n",
                meanOf(100, [&] { view.repaint(); }));
    QImage offscreen(view.size(), QImage::Format_RGB32);
    std::printf("  of which the whole window painted into an image, without sending: %.2f ms mean\n",
                meanOf(100, [&] { view.render(&offscreen); }));
    QCoreApplication::processEvents();

    // Frames of the pulse, 60 a second of its time, stepped rather than waited for.
    view.pulse().pause();
    Timings frame;
    for (int i = 0; i < moves; ++i) {
        frame.time([&] {
            view.pulse().setCurrentTime(i * 1000 / 60);
            QCoreApplication::processEvents();
        });
    }
    frame.report("pulse frame: repaint of lens and rings");

    std::fflush(stdout);
    if (holdSeconds > 0) {
        view.pulse().resume();
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < holdSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    controller.close();
    return 0;
}
